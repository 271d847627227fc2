#include <zavlin/platform/thread.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <system_error>

#ifdef _WIN32
#include <process.h>

#include "platform/win32/windows_api.h"
#else
#include <pthread.h>
#endif

namespace Zavlin::Platform {

#ifdef _WIN32

struct Thread::Native {
    std::function<void()> body;
    HANDLE handle = nullptr;
};

namespace {
unsigned __stdcall Start(void* native) {
    try {
        static_cast<Thread::Native*>(native)->body();
    } catch (...) {
        std::terminate();
    }
    return 0;
}
}  // namespace

Thread::Thread(size_t stackBytes, std::function<void()> body)
    : native_(std::make_unique<Native>()) {
    native_->body = std::move(body);
    // The size reserves address space; pages are committed as the stack grows into them.
    const uintptr_t h = ::_beginthreadex(nullptr, static_cast<unsigned>(stackBytes), Start,
                                         native_.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (h == 0) throw std::system_error(errno, std::generic_category(), "thread");
    native_->handle = reinterpret_cast<HANDLE>(h);
}

void Thread::Join() {
    if (!native_->handle) return;
    ::WaitForSingleObject(native_->handle, INFINITE);
    ::CloseHandle(native_->handle);
    native_->handle = nullptr;
}

#else

struct Thread::Native {
    std::function<void()> body;
    pthread_t id{};
    bool running = false;
};

namespace {
void* Start(void* native) {
    try {
        static_cast<Thread::Native*>(native)->body();
    } catch (...) {
        std::terminate();
    }
    return nullptr;
}
}  // namespace

Thread::Thread(size_t stackBytes, std::function<void()> body)
    : native_(std::make_unique<Native>()) {
    native_->body = std::move(body);
    pthread_attr_t attributes;
    int error = ::pthread_attr_init(&attributes);
    if (error == 0) {
        error = ::pthread_attr_setstacksize(&attributes, stackBytes);
        if (error == 0) error = ::pthread_create(&native_->id, &attributes, Start, native_.get());
        ::pthread_attr_destroy(&attributes);
    }
    // A size the system refuses (below its minimum, or too small for a runtime that keeps large
    // thread-local data in the stack, a sanitizer's for one): the default size serves then.
    if (error == EINVAL) error = ::pthread_create(&native_->id, nullptr, Start, native_.get());
    if (error != 0) throw std::system_error(error, std::generic_category(), "thread");
    native_->running = true;
}

void Thread::Join() {
    if (!native_->running) return;
    ::pthread_join(native_->id, nullptr);
    native_->running = false;
}

#endif

Thread::~Thread() { Join(); }

}  // namespace Zavlin::Platform
