#pragma once
// A control array: controls of one kind sharing a name, told apart by an
// index (`optComm[0]` is the original `optComm(0)`). Elements are created
// with the array, in index order, each registered with the window like any
// control; an element that does not exist fails with the platform's
// "control array element does not exist" failure.
//
// wire() gives every element's event one handler that receives the index:
//   optComm.wire(&ui::OptionButton::onClick, [this](int i) { optComm_Click(i); });
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/failure.h"
#include "ui/control.h"

namespace qmx::ui {

template <class T>
class ControlArray {
public:
    // Elements 0 .. count-1 in `parent`.
    ControlArray(Container& parent, std::string name, int count) : name_(std::move(name)) {
        for (int i = 0; i < count; ++i) add(parent, i);
    }
    // Elements with the given indexes, in that order.
    ControlArray(Container& parent, std::string name, std::initializer_list<int> indexes)
        : name_(std::move(name)) {
        for (int i : indexes) add(parent, i);
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // One more element, possibly in another container (an option button in
    // another frame belongs to that frame's group). An index already in
    // use is a programming error.
    T& add(Container& parent, int index) {
        if (elems_.count(index)) throw std::logic_error("control array " + name_ + ": index in use");
        auto& slot = elems_[index];
        slot = std::make_unique<T>(parent, name_, index);
        return *slot;
    }

    const std::string& name() const { return name_; }
    int count() const { return static_cast<int>(elems_.size()); }
    bool exists(int index) const { return elems_.count(index) != 0; }
    // Lowest and highest index; 0 and -1 for an empty array.
    int lbound() const { return elems_.empty() ? 0 : elems_.begin()->first; }
    int ubound() const { return elems_.empty() ? -1 : elems_.rbegin()->first; }

    T& operator[](int index) { return *find(index); }
    const T& operator[](int index) const { return *find(index); }

    template <class Fn>
    void forEach(Fn fn) {
        for (auto& [i, e] : elems_) fn(*e);
    }

    void wire(std::function<void()> T::*event, std::function<void(int)> handler) {
        for (auto& [i, e] : elems_) {
            const int index = i;
            (*e).*event = [handler, index] { handler(index); };
        }
    }

private:
    T* find(int index) const {
        auto it = elems_.find(index);
        if (it == elems_.end()) throw Failure(failtext::noSuchElement(index), 340);
        return it->second.get();
    }

    std::string name_;
    std::map<int, std::unique_ptr<T>> elems_;
};

}  // namespace qmx::ui
