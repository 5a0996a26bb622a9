#pragma once
// ISelectable: how the tap selection talks to a food item: pick on touch-down,
// send to the slots on release, cancel when the touch leaves it.
namespace Brindle {

class ISelectable {
 public:
  virtual ~ISelectable() = default;
  virtual void ISelect() = 0;
  virtual void ISelected() = 0;
  virtual void INotSelected() = 0;
};

}  // namespace Brindle
