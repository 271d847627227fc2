// The two lists a menu and a menu bar keep of their items: display order and selection order.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/controls/menu_item.h>

#include <list>

namespace Zavlin::Controls {

// An item is being destroyed: it leaves both lists.
inline void ForgetItem(std::list<MenuItem*>& items, std::list<MenuItem*>& selectionOrder,
                       const Control* control) {
    const auto same = [control](const MenuItem* item) { return item == control; };
    items.remove_if(same);
    selectionOrder.remove_if(same);
}

}  // namespace Zavlin::Controls
