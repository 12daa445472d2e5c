#pragma once
#include <functional>
#include <stack>
#include <vector>

namespace game {

/// A stack of spare objects handed out again before new ones are made. Objects handed out are
/// not tracked; a stored object comes back as it was stored, without its one-time set-up.
template <typename T> class Pool {
  public:
    std::function<T()> CustomCreationFunc;

    explicit Pool(size_t initialCapacity = 0, std::function<T()> customCreationFunc = {},
                  std::function<void(T&)> resetAction = {}, std::function<void(T&)> onetimeInitAction = {})
        : CustomCreationFunc(std::move(customCreationFunc)), m_resetAction(std::move(resetAction)),
          m_onetimeInitAction(std::move(onetimeInitAction)) {
        std::vector<T> storage;
        storage.reserve(initialCapacity);
        m_objectStack = std::stack<T, std::vector<T>>(std::move(storage));
    }

    /// A stored object, else a new one (T{} when there is no creation function).
    T Create() {
        if (!m_objectStack.empty()) {
            T obj = std::move(m_objectStack.top());
            m_objectStack.pop();
            return obj;
        }
        T obj = CustomCreationFunc ? CustomCreationFunc() : T{};
        if (m_onetimeInitAction) m_onetimeInitAction(obj);
        return obj;
    }

    void Store(T obj) {
        if (m_resetAction) m_resetAction(obj);
        m_objectStack.push(std::move(obj));
    }

    size_t GetSize() const { return m_objectStack.size(); }

  private:
    std::stack<T, std::vector<T>> m_objectStack;
    std::function<void(T&)> m_resetAction;
    std::function<void(T&)> m_onetimeInitAction;
};

} // namespace game
