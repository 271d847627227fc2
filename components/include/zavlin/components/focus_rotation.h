/// @file
/// Selection by rotation, shared by a window's focus, a menu's selection and a bar's current entry:
/// the front of the list is the chosen element, and a step moves an element from one end to the
/// other, so the choice wraps around. The old front loses its focused flag and the new one gets it.
#pragma once

#include <list>

namespace Zavlin {

/// Which way a rotation goes: Forward to the next element, Backward to the previous one.
enum class Rotation { Forward, Backward };

/// Forward: the front goes to the back (next element). Backward: the back comes to the front
/// (previous element). Returns the new front; the list must not be empty.
template <class T>
T* RotateFocus(std::list<T*>& order, Rotation direction) {
    T* old = order.front();
    if (direction == Rotation::Forward) {
        order.pop_front();
        order.push_back(old);
    } else {
        T* previous = order.back();
        order.pop_back();
        order.push_front(previous);
    }
    old->SetFocused(false);
    order.front()->SetFocused(true);
    return order.front();
}

}  // namespace Zavlin
