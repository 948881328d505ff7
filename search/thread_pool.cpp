/*
 * Parks a thread between runs of one task. The flags woken and quit, guarded by one mutex, carry
 * the requests, and one condition variable signals in both directions.
 */
#include "search/thread_pool.hpp"

#include <utility>

PoolThread::PoolThread(std::function<void()> work) : task(std::move(work)), thread([this] { loop(); }) {}

PoolThread::~PoolThread() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Lets a requested run finish first: loop() tests quit before the task and would drop it.
        changed.wait(lock, [this] { return !woken; });
        quit = true;
    }
    changed.notify_all();
    thread.join();
}

void PoolThread::wake() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        woken = true;
    }
    changed.notify_all();
}

void PoolThread::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !woken; });
}

void PoolThread::loop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return woken || quit; });
        if (quit) return;
        lock.unlock();
        task();
        lock.lock();
        woken = false;
        changed.notify_all();
    }
}
