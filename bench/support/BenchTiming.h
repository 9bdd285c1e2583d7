#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

// What every benchmark reads its figures with: the steady clock in
// milliseconds, the thread's processor time, and the median and percentiles of its runs.
namespace CorvanBench {

// Milliseconds of the steady clock since a point taken from it.
inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of the calling thread so far, in milliseconds: under
// load the clock runs far ahead of the work done.
inline double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// The processor time of the whole process so far (every thread's), in
// milliseconds: what work spread over threads costs, whatever the load.
inline double processMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// The value at the fraction p (0 to 1) of the sorted runs, rounded to the
// nearest run; 0 for none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

} // namespace CorvanBench
