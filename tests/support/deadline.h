// Runs a call on a worker thread and fails the test if it has not returned within the time
// given: a loop that never ends shows up as a failure instead of a stalled test run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kelvo_test {

inline void returns_within(std::chrono::seconds limit, const std::string &what, std::function<void()> call) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done_signal;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, call = std::move(call)] {
        call();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->done = true;
        shared->done_signal.notify_one();
    });
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done_signal.wait_for(lock, limit, [&] { return shared->done; })) {
        // The worker cannot be stopped; report and end the program rather than wait forever.
        std::fprintf(stderr, "%s did not return within %lld s\n", what.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    lock.unlock();
    worker.join();
}

}  // namespace kelvo_test
