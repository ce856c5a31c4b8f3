#pragma once
// Multicast events. Handlers run in subscription order. The handler list is replaced as a whole
// on every add and remove, so a handler that unsubscribes (itself or another) during a raise does
// not disturb the raise in progress.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ph {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Adds a handler under a key (usually the subscriber and its member function); the same key
  // removes it again. Adding a key twice adds it twice, as a delegate does.
  void add(const void* owner, const void* what, Handler handler) {
    auto next = std::make_shared<List>(current());
    next->push_back({owner, what, std::move(handler)});
    list_ = std::move(next);
  }

  // Member-function form: event.add(this, &Class::step).
  template <class C>
  void add(C* owner, void (C::*method)(Args...)) {
    add(owner, key(method), [owner, method](Args... a) { (owner->*method)(a...); });
  }
  template <class C>
  void remove(C* owner, void (C::*method)(Args...)) {
    remove(owner, key(method));
  }

  // Removes the last handler added under this key, as a delegate does.
  void remove(const void* owner, const void* what) {
    const List& cur = current();
    for (std::size_t i = cur.size(); i-- > 0;) {
      if (cur[i].owner == owner && cur[i].what == what) {
        auto next = std::make_shared<List>(cur);
        next->erase(next->begin() + long(i));
        list_ = std::move(next);
        return;
      }
    }
  }

  // Removes every handler of an owner.
  void removeAll(const void* owner) {
    auto next = std::make_shared<List>();
    for (const auto& e : current())
      if (e.owner != owner) next->push_back(e);
    list_ = std::move(next);
  }

  void clear() { list_.reset(); }
  bool empty() const { return !list_ || list_->empty(); }
  std::size_t size() const { return list_ ? list_->size() : 0; }

  void raise(Args... args) const {
    auto snapshot = list_;  // keeps this raise's list alive whatever the handlers do
    if (!snapshot) return;
    for (const auto& e : *snapshot) e.handler(args...);
  }

 private:
  struct Entry {
    const void* owner;
    const void* what;
    Handler handler;
  };
  using List = std::vector<Entry>;

  const List& current() const {
    static const List none;
    return list_ ? *list_ : none;
  }
  template <class M>
  static const void* key(M method) {
    // A stable identity for a member function: the address of a per-method static.
    static_assert(sizeof(M) > 0);
    return keyFor(method);
  }
  template <class M>
  static const void* keyFor(M method) {
    struct Keys {
      std::vector<std::pair<M, std::unique_ptr<char>>> all;
    };
    static Keys keys;
    for (auto& [m, k] : keys.all)
      if (m == method) return k.get();
    keys.all.emplace_back(method, std::make_unique<char>());
    return keys.all.back().second.get();
  }

  std::shared_ptr<const List> list_;
};

}  // namespace ph
