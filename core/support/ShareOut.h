#pragma once

#include <QThread>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace ShareOut {

// Runs work over count items, shared out among a few threads when there are
// many, this one among them: work gets the first and the last (exclusive)
// item of its part and the part's number (0 on this thread). Every part has
// at least leastItemsPerThread items (fewer items stay on this thread); at
// most four threads, and half the processors, work at once. Returns once
// every part is done.
template<class Work> void shareOut(size_t count, size_t leastItemsPerThread, const Work &work)
{
    const size_t mostThreads = size_t(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    const size_t threads =
        std::clamp<size_t>(count / std::max<size_t>(1, leastItemsPerThread), 1, mostThreads);
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < threads; ++part)
        helpers.emplace_back([&work, count, threads, part] {
            work(count * part / threads, count * (part + 1) / threads, part);
        });
    work(0, count / threads, 0);
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace ShareOut
