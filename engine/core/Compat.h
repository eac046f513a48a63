#pragma once
// One source tree for two standard libraries: the desktop's (libstdc++) and the web build's older
// libc++, which keeps the coroutine names in std::experimental and has no floating-point
// std::from_chars. Code that needs either takes it from here.
//
//   cr::coroutine_handle<>, cr::suspend_always, cr::suspend_never, cr::noop_coroutine()
//   CR_SYMMETRIC_TRANSFER                 1 where an await_suspend may return the next coroutine
//   cr::FromChars(first, last, double&)  as std::from_chars for a double
//   cr::AtomicSharedPtr<T>                as std::atomic<std::shared_ptr<T>> (load, store, CAS)
//   cr::kThreads                          false where a std::thread cannot start (a page built
//                                         without threads): services answer on the main thread
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

// Symmetric transfer (an await_suspend that returns the coroutine to run next) needs tail calls;
// WebAssembly without its tail-call feature has none (and older phone browsers lack that feature),
// so there the next coroutine is resumed from inside await_suspend: a nested call, as deep as the
// chain of coroutines that wait for each other.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define CR_SYMMETRIC_TRANSFER 0
#else
#define CR_SYMMETRIC_TRANSFER 1
#endif

#if __has_include(<coroutine>)
#include <coroutine>
namespace cr {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace cr
#else
#include <experimental/coroutine>
namespace cr {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace cr
#endif

namespace cr {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// std::from_chars for a double in its general format, through strtod: the same rules (no leading
// space or '+', "0x" reads as the 0 alone, out of range leaves `value` alone), in the C locale the
// game runs in. Used where the library lacks the floating-point overload; always built so that the
// desktop tests hold it to the library's answers.
inline std::from_chars_result FromCharsByStrtod(const char* first, const char* last, double& value) {
  std::string text(first, last);
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i >= text.size() || std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-')
    return {first, std::errc::invalid_argument};
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) text.resize(i + 1);
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(begin, &end);
  if (end == begin) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - begin);
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}

inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return FromCharsByStrtod(first, last, value);
#endif
}

// A shared_ptr behind a lock, with the part of std::atomic<std::shared_ptr<T>> the game uses. A
// value that is replaced is released after the lock is let go.
template <class T>
class LockedSharedPtr {
 public:
  LockedSharedPtr(std::shared_ptr<T> p = nullptr) : p_(std::move(p)) {}  // NOLINT: as std::atomic
  LockedSharedPtr(const LockedSharedPtr&) = delete;
  LockedSharedPtr& operator=(const LockedSharedPtr&) = delete;

  std::shared_ptr<T> load() const {
    std::lock_guard lock(mutex_);
    return p_;
  }
  void store(std::shared_ptr<T> p) {
    std::lock_guard lock(mutex_);
    p_.swap(p);
  }
  bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    std::lock_guard lock(mutex_);
    if (p_ == expected) {
      p_.swap(desired);
      return true;
    }
    expected = p_;
    return false;
  }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return compare_exchange_strong(expected, std::move(desired));
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<T> p_;
};

#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
using AtomicSharedPtr = LockedSharedPtr<T>;
#endif

}  // namespace cr
