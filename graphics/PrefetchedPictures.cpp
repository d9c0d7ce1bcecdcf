// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PrefetchedPictures.h"

#include "graphics/ListOfImages.h"
#include "graphics/PictureSource.h"
#include "platform/UsableCores.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The start's pictures are a few large ones and many small ones; beyond this many threads the
// largest alone sets the pace.
constexpr unsigned kMaxLoaders = 8;

} // namespace

struct TPicturesAhead::TPrefetches {
    enum class TLoadState { Waiting, Loading, Loaded, Failed, Taken };
    struct TPrefetch {
        TPictureRequest Request;
        double Scale = 1.0;
        TLoadState State = TLoadState::Waiting;
        TOwnedPicter Picture;
    };

    std::mutex mutex;
    std::condition_variable changed;
    // A deque keeps each entry in place while loaders work on it unlocked.
    std::deque<TPrefetch> entries;
    std::size_t nextWaiting = 0;
    // Every loader started since the last drop; the running ones are counted apart, as a
    // loader ends once nothing is left waiting.
    std::vector<std::thread> loaders;
    std::size_t running = 0;
    // The working memory of the pictures the build loads itself (those no loader had begun, and
    // those not asked for ahead): kept from one to the next, as each loader keeps its own. Only
    // the build's thread uses it.
    TPictureScratch takerScratch;
};

namespace {

using TPrefetches = TPicturesAhead::TPrefetches;
using TPrefetch = TPrefetches::TPrefetch;
using TLoadState = TPrefetches::TLoadState;

// The next entry no one has begun, marked as loading; nullptr when there is none.
TPrefetch* beginNext(TPrefetches& store) {
    while (store.nextWaiting < store.entries.size()) {
        TPrefetch& entry = store.entries[store.nextWaiting++];
        if (entry.State == TLoadState::Waiting) {
            entry.State = TLoadState::Loading;
            return &entry;
        }
    }
    return nullptr;
}

// Loads the entry, which the caller has marked as loading, with the lock released meanwhile.
void load(TPrefetches& store, std::unique_lock<std::mutex>& lock, TPrefetch& entry, TPictureScratch& scratch) {
    lock.unlock();
    TOwnedPicter picture(CreatePicter(0, 0, 0));
    bool loaded = false;
    try {
        // Quietly: a failure is reported by the build's own load, in its order.
        loaded =
            picture && DecodePicterFromResource(*picture, entry.Request.Name, entry.Scale, entry.Request.Kind, scratch);
    } catch (...) {
        loaded = false;
    }
    lock.lock();
    entry.Picture = std::move(picture);
    entry.State = loaded ? TLoadState::Loaded : TLoadState::Failed;
    store.changed.notify_all();
}

void runLoader(TPrefetches& store) {
    // One working memory for all the pictures this loader decodes, freed when it runs out of
    // them: the start's pictures then cost one large allocation per loader instead of several
    // per picture, each fresh to the kernel and unmapped again.
    TPictureScratch scratch;
    std::unique_lock lock(store.mutex);
    while (TPrefetch* entry = beginNext(store)) {
        load(store, lock, *entry, scratch);
    }
    --store.running;
}

} // namespace

TPicturesAhead::TPicturesAhead(const std::vector<TPictureRequest>& requests, double scale)
    : store_(std::make_unique<TPrefetches>()) {
    Add(requests, scale);
}

TPicturesAhead::~TPicturesAhead() {
    Drop();
}

void TPicturesAhead::Add(const std::vector<TPictureRequest>& requests, double scale) {
    if (requests.empty()) {
        return;
    }
    TPrefetches& store = *store_;
    const std::lock_guard lock(store.mutex);
    for (const TPictureRequest& request : requests) {
        store.entries.push_back({request, scale, TLoadState::Waiting, nullptr});
    }
    // The thread that takes the pictures loads those no loader has begun: it is one of the
    // cores' threads already.
    const std::size_t wanted =
        std::min<std::size_t>({UsableCores() - 1, kMaxLoaders, store.entries.size() - store.nextWaiting});
    try {
        while (store.running < wanted) {
            store.loaders.emplace_back(runLoader, std::ref(store));
            ++store.running;
        }
    } catch (const std::system_error&) {
        // Fewer threads, or none: the build loads whatever is still waiting itself.
    }
}

bool TPicturesAhead::Take(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind) {
    TPrefetches& store = *store_;
    std::unique_lock lock(store.mutex);
    const auto found = std::find_if(store.entries.begin(), store.entries.end(), [&](const TPrefetch& entry) {
        return entry.State != TLoadState::Taken && entry.Request.Name == name && entry.Request.Kind == kind &&
               entry.Scale == scale;
    });
    if (found == store.entries.end()) {
        return false;
    }
    TPrefetch& entry = *found;
    if (entry.State == TLoadState::Waiting) {
        // Loading it here is no slower than waiting for a loader to begin it.
        entry.State = TLoadState::Loading;
        load(store, lock, entry, store.takerScratch);
    }
    store.changed.wait(lock, [&] { return entry.State == TLoadState::Loaded || entry.State == TLoadState::Failed; });
    const bool loaded = entry.State == TLoadState::Loaded;
    if (loaded) {
        MovePicture(*entry.Picture, picture);
    }
    entry.State = TLoadState::Taken;
    entry.Picture.reset();
    return loaded;
}

void TPicturesAhead::Load(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind) {
    if (!Take(picture, name, scale, kind)) {
        LoadPicterFromResource(picture, name, scale, kind, store_->takerScratch);
    }
}

void TPicturesAhead::Drop() {
    TPrefetches& store = *store_;
    std::vector<std::thread> loaders;
    {
        const std::lock_guard lock(store.mutex);
        // Nothing waiting is begun from here on.
        for (TPrefetch& entry : store.entries) {
            if (entry.State == TLoadState::Waiting) {
                entry.State = TLoadState::Taken;
            }
        }
        loaders.swap(store.loaders);
    }
    for (std::thread& loader : loaders) {
        loader.join();
    }
    const std::lock_guard lock(store.mutex);
    store.entries.clear();
    store.nextWaiting = 0;
}
