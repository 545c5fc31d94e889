/*
 * Keeps readers of the FIFOs in a folder from waiting forever for a writer. It opens each FIFO for
 * writing without blocking and closes it again at once, which lets a reader's open return and
 * gives it end of file. FifoReleaser repeats this on its own thread every 20 ms for as long as it
 * lives. RunWatchingPipes repeats it while a call runs on another thread, and reports whether any
 * FIFO had a reader and what the call threw.
 */
#include "vemo_test/pipe_watch.h"

#include <chrono>
#include <exception>
#include <future>

#include <fcntl.h>
#include <unistd.h>

namespace vemo::testing {

bool ReleaseFifos(const std::filesystem::path& folder)
{
    bool hadReader = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_fifo())
            continue;
        // A nonblocking open for writing succeeds only while something holds the FIFO open for
        // reading, so success both counts a reader and releases it; without a reader the open
        // fails and the FIFO is skipped.
        const int descriptor = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK);
        if (descriptor >= 0) {
            hadReader = true;
            ::close(descriptor);
        }
    }
    return hadReader;
}

FifoReleaser::FifoReleaser(std::filesystem::path folder)
    : thread_([this, folder = std::move(folder)] {
        // The loop runs until the destructor sets done_, so the folder is checked again for every
        // FIFO made after construction.
        while (!done_) {
            try {
                if (ReleaseFifos(folder))
                    opened_ = true;
            } catch (const std::filesystem::filesystem_error&) {
                // The folder changed while it was listed: the next round looks again.
            }
            // The 20 ms pause keeps the loop from spinning, and it also bounds how long the
            // destructor waits for the join.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    })
{
}

FifoReleaser::~FifoReleaser()
{
    // done_ must be set before the join, or the thread never leaves its loop and the join never
    // returns.
    done_ = true;
    thread_.join();
}

PipeWatchOutcome RunWatchingPipes(const std::function<void()>& call, const std::filesystem::path& folder)
{
    using namespace std::chrono_literals;
    // The call is captured by reference; it stays valid because this function waits for the task
    // to finish before it returns.
    auto result = std::async(std::launch::async, [&call] {
        try {
            call();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    });
    PipeWatchOutcome outcome;
    while (result.wait_for(20ms) != std::future_status::ready)
        outcome.openedPipe = ReleaseFifos(folder) || outcome.openedPipe;
    // The string is empty when the call returned normally; an exception not derived from
    // std::exception is not caught in the task, so get() throws it again here.
    outcome.error = result.get();
    return outcome;
}

} // namespace vemo::testing
