// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PrefetchedInflation.h"

#include "graphics/Zlib.h"

#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

using TStreamKey = std::pair<const std::uint8_t*, std::size_t>;

struct TPrefetches {
    std::mutex mutex;
    std::map<TStreamKey, std::future<std::vector<std::uint8_t>>> running;
};

TPrefetches& prefetches() {
    static TPrefetches store;
    return store;
}

TStreamKey keyOf(std::span<const std::uint8_t> stream) {
    return {stream.data(), stream.size()};
}

} // namespace

void PrefetchInflation(std::span<const std::uint8_t> stream) {
    TPrefetches& store = prefetches();
    const std::lock_guard lock(store.mutex);
    if (store.running.count(keyOf(stream)) != 0) {
        return;
    }
    try {
        store.running.emplace(keyOf(stream),
                              std::async(std::launch::async, [stream] { return DecompressStream(stream); }));
    } catch (const std::system_error&) {
        // No thread to spare: the stream is inflated when it is needed, as without a prefetch.
    }
}

std::vector<std::uint8_t> InflatePrefetched(std::span<const std::uint8_t> stream) {
    std::future<std::vector<std::uint8_t>> prefetched;
    {
        TPrefetches& store = prefetches();
        const std::lock_guard lock(store.mutex);
        const auto found = store.running.find(keyOf(stream));
        if (found != store.running.end()) {
            prefetched = std::move(found->second);
            store.running.erase(found);
        }
    }
    return prefetched.valid() ? prefetched.get() : DecompressStream(stream);
}

void DropPrefetchedInflations() {
    std::map<TStreamKey, std::future<std::vector<std::uint8_t>>> untaken;
    {
        TPrefetches& store = prefetches();
        const std::lock_guard lock(store.mutex);
        untaken.swap(store.running);
    }
    // A future from std::async waits for its thread as it goes; what the thread threw is
    // of no interest to anyone here.
    untaken.clear();
}
