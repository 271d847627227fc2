#include <zavlin/components/ui_lock.h>

#include <algorithm>

namespace Zavlin {

namespace {
template <typename List>
bool HeldBy(const List& holds, std::thread::id thread) {
    return std::any_of(holds.begin(), holds.end(),
                       [thread](const auto& hold) { return hold.second == thread; });
}
}  // namespace

void UiLock::lock() {
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock guard(mutex);
    if (owner == me) {
        ++levels;
        return;
    }
    // A thread holding a suspension runs toolkit code itself (a Repaint, a lend).
    changed.wait(guard, [&] {
        return owner == std::thread::id() &&
               (HeldBy(holds, me) || (holds.empty() && holdsWaiting == 0));
    });
    owner = me;
    levels = 1;
}

bool UiLock::LockStep() {
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock guard(mutex);
    changed.wait(guard, [&] { return owner == std::thread::id() && holdsWaiting == 0; });
    if (!holds.empty()) return false;
    owner = me;
    levels = 1;
    return true;
}

void UiLock::unlock() {
    std::lock_guard guard(mutex);
    if (--levels > 0) return;
    owner = std::thread::id();
    changed.notify_all();
}

size_t UiLock::UnlockAll() {
    std::lock_guard guard(mutex);
    if (owner != std::this_thread::get_id()) return 0;
    const size_t held = levels;
    levels = 0;
    owner = std::thread::id();
    changed.notify_all();
    return held;
}

void UiLock::Relock(size_t count) {
    if (count == 0) return;
    lock();
    std::lock_guard guard(mutex);
    levels += count - 1;
}

bool UiLock::Hold(const void* key) {
    std::unique_lock guard(mutex);
    if (std::any_of(holds.begin(), holds.end(), [key](const auto& h) { return h.first == key; }))
        return false;
    ++holdsWaiting;
    changed.wait(guard, [&] { return owner == std::thread::id(); });
    --holdsWaiting;
    holds.emplace_back(key, std::this_thread::get_id());
    // A loop waiting for the lock sleeps its ticks now instead.
    changed.notify_all();
    return true;
}

bool UiLock::Release(const void* key) {
    std::lock_guard guard(mutex);
    const auto it =
        std::find_if(holds.begin(), holds.end(), [key](const auto& h) { return h.first == key; });
    if (it == holds.end()) return false;
    holds.erase(it);
    changed.notify_all();
    return true;
}

void UiLock::EnterLoop() {
    std::lock_guard guard(mutex);
    loops.push_back(std::this_thread::get_id());
}

void UiLock::LeaveLoop() {
    std::lock_guard guard(mutex);
    const auto it = std::find(loops.rbegin(), loops.rend(), std::this_thread::get_id());
    if (it != loops.rend()) loops.erase(std::next(it).base());
}

bool UiLock::LoopRunning() const {
    std::lock_guard guard(mutex);
    return !loops.empty();
}

bool UiLock::OnLoopThread() const {
    std::lock_guard guard(mutex);
    return std::find(loops.begin(), loops.end(), std::this_thread::get_id()) != loops.end();
}

bool UiLock::HeldHere() const {
    std::lock_guard guard(mutex);
    return HeldHereLocked(std::this_thread::get_id());
}

bool UiLock::HeldHereLocked(std::thread::id me) const {
    return owner == me || HeldBy(holds, me) || (!loops.empty() && loops.back() == me);
}

}  // namespace Zavlin
