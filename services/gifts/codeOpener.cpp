/*
 * Open activates the canvas behind the handle; an empty handle does nothing.
 */
#include "services/gifts/codeOpener.h"

void codeOpener::Open() {
    if (engine::Object* canvas = codeCanvas.Get()) {
        canvas->SetActive(true);
    }
}
