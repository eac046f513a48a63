#pragma once
// A widget's event (a button's onClick, a slider's onValueChanged): listeners added by game code,
// called in the order added. Listeners may add or remove listeners while the event is invoked
// (a click handler that clears the handlers is common); that takes effect from the next Invoke.
// Copying a widget copies its listeners, as a template's wired handlers come along with each copy.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace cr {

template <typename... Args>
class UiEvent {
 public:
  void AddListener(std::function<void(Args...)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // An exception from a listener propagates (the event system logs it with the widget).
  void Invoke(Args... args) const {
    const std::vector<std::function<void(Args...)>> snapshot = listeners_;
    for (const auto& l : snapshot) l(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace cr
