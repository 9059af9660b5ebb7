#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/Inventory.hpp"

namespace corvel {

// Shows one held item: in list rows, the detail panel and the new-item panel. Every display
// field is optional and filled only when set.
class Inventory_UIItem : public Component {
public:
    Inventory::C_ItemAmount itemAmount;
    Ref<Text> amountText;
    Ref<Image> itemImage;
    Ref<Text> itemText;
    Ref<Text> descriptionText;
    Ref<Button> consumeButton;
    Ref<Text> consumeText;
    std::vector<Ref<Image>> iconGraphics;
    std::vector<Ref<Image>> primaryGraphics;
    std::vector<Ref<Image>> secondaryGraphics;

    // Shows the entry; an entry without a definition is kept but changes nothing shown.
    void SetItem(const Inventory::C_ItemAmount& ia);
    // For a consume button: only an item the inventory holds, that is consumable and whose
    // consume conditions hold is consumed (its effect, then one unit less); anything else,
    // also a call from a hook or script, changes nothing.
    void ConsumeItem();
    // For a select button: the shown entry becomes the inventory's selection.
    void SelectItem();
    // The held amount as it now is; the button offers to consume while one is held and the
    // consume conditions hold. Without an entry the button is off.
    void ActualizeAfterConsume();

    BOOST_DESCRIBE_CLASS(Inventory_UIItem, (),
                         (itemAmount, amountText, itemImage, itemText, descriptionText,
                          consumeButton, consumeText, iconGraphics, primaryGraphics,
                          secondaryGraphics, ConsumeItem, SelectItem, ActualizeAfterConsume),
                         (), ())
};

}  // namespace corvel
