#pragma once
// The engine's safety net around a component's hook: anything the hook throws is logged with the
// component and hook name, and the caller (a frame's walk, an activation) goes on.
#include <exception>

namespace cr {

class Component;

// "TYPE on 'OBJECT' threw in HOOK: WHAT" as an error line.
void LogHookError(const Component& c, const char* hook, const char* what);

template <typename F>
void GuardHook(const Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogHookError(c, hook, e.what());
  } catch (...) {
    LogHookError(c, hook, "unknown exception");
  }
}

}  // namespace cr
