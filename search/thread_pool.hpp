#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that sleeps until it is woken, then runs its task once and sleeps
// again: the engine keeps one per worker, made when the thread count is set,
// so that a search starts no thread. Destroying it waits for the task and
// joins the thread.
class PoolThread {
  public:
    // Starts the thread, asleep. Throws std::system_error when the system
    // has no thread to give.
    explicit PoolThread(std::function<void()> task);
    PoolThread(const PoolThread&) = delete;
    PoolThread& operator=(const PoolThread&) = delete;
    ~PoolThread();

    // Runs the task once on the thread; what the caller wrote before waking
    // it is seen by the task. Never called while the task runs.
    void wake();

    // Waits until the task woken last has returned; what it wrote is seen
    // by the caller afterwards.
    void wait();

  private:
    void loop();

    std::function<void()> task;
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;  // a run was asked for and has not ended
    bool quit = false;
    std::thread thread;
};
