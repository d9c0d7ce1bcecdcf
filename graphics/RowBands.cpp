// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RowBands.h"

#include "platform/UsableCores.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A handful of threads is all a picture of a window's size gains from; beyond that, waking
// them costs more than their share of the rows.
constexpr unsigned kMaxThreads = 4;

// Threads that take tasks from one queue, one fewer than the cores the process may use (the
// caller runs a band too), none on one core. They start with the first use and end with the
// program; between tasks they sleep on the queue's condition.
class TBandPool {
public:
    static TBandPool& Instance() {
        static TBandPool pool;
        return pool;
    }

    std::int32_t Threads() const { return static_cast<std::int32_t>(workers_.size()) + 1; }

    void Post(std::function<void()> task) {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

private:
    TBandPool() {
        const unsigned extra = std::min(UsableCores(), kMaxThreads) - 1;
        for (unsigned i = 0; i < extra; ++i) {
            workers_.emplace_back([this] { run(); });
        }
    }
    ~TBandPool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                if (tasks_.empty()) {
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace

std::int32_t RowBandCount(std::int32_t rows, std::int32_t minRows) {
    const std::int32_t most = rows / std::max(minRows, 1);
    return std::clamp(most, 1, TBandPool::Instance().Threads());
}

TRowBand RowBandAt(std::int32_t rows, std::int32_t bands, std::int32_t band) {
    const auto edge = [&](std::int32_t index) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * index / bands);
    };
    return {edge(band), edge(band + 1)};
}

void ForEachRowBand(std::int32_t rows, std::int32_t bands, const std::function<void(std::int32_t, TRowBand)>& work) {
    if (bands <= 1) {
        work(0, {0, rows});
        return;
    }
    // An error in a band must not escape a pool thread: each band's is kept, and the first is
    // raised here once every band has ended.
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(bands));
    const auto runBand = [&](std::int32_t band) {
        try {
            work(band, RowBandAt(rows, bands, band));
        } catch (...) {
            errors[static_cast<std::size_t>(band)] = std::current_exception();
        }
    };
    if (TBandPool::Instance().Threads() == 1) {
        for (std::int32_t band = 0; band < bands; ++band) {
            runBand(band);
        }
    } else {
        std::mutex mutex;
        std::condition_variable finished;
        std::int32_t pending = bands - 1;
        for (std::int32_t band = 1; band < bands; ++band) {
            TBandPool::Instance().Post([&, band] {
                runBand(band);
                // The count and the signal stay under the lock: the caller's frame, which holds
                // both, may end as soon as it sees zero.
                const std::lock_guard lock(mutex);
                if (--pending == 0) {
                    finished.notify_one();
                }
            });
        }
        runBand(0);
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return pending == 0; });
    }
    for (const std::exception_ptr& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}
