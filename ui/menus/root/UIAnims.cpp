/*
 * Deactivates the component's own object when the "OnDeactivateMe" message arrives.
 */
#include "ui/menus/root/UIAnims.h"

#include "engine/scene/Object.h"

void UIAnims::OnDeactivateMe() { GetObject().SetActive(false); }
