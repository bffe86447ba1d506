/*
 * Builds the quads of an image that must fit a rectangle of another size without distorting its
 * corners. Each axis is cut on its own into a near, middle and far span, and Rebuild crosses the
 * columns with the rows to get up to nine cells. Cells in the middle column or row may be split
 * further into copies. The setters store their value and rebuild everything, and AddPiece gives
 * each new quad the stored look.
 */
#include "ui/framework/overlays/Composition.h"

#include <algorithm>
#include <cmath>

#include "ui/framework/overlays/OverlaysBatch.h"

namespace XOL::UI {

namespace {

// One axis of the cut: three spans on screen and in the image (start, size).
struct Span {
    float screenStart, screenSize, imageStart, imageSize;
};

// The ends keep their image size on screen and the middle takes the rest. An image 30 wide with
// its core at 10, size 10, on a screen width of 100 gives 10, 80 and 10. On a width of 15 the ends
// need 20, so k = 0.75 makes them 7.5 each and the middle 0.
std::vector<Span> CutAxis(float screenStart, float screenSize, float imageStart, float imageSize, float coreStart,
                          float coreSize) {
    float nearSize = std::max(coreStart, 0.0f);
    float farSize = std::max(imageSize - coreStart - coreSize, 0.0f);
    const float ends = nearSize + farSize;
    if (ends > screenSize && ends > 0.0f) {
        // Too small for both ends: they shrink alike and nothing is left for the middle.
        const float k = screenSize / ends;
        nearSize *= k;
        farSize *= k;
    }
    const float middle = std::max(screenSize - nearSize - farSize, 0.0f);
    // The order near, middle, far is fixed, as Rebuild treats index 1 as the middle. The image
    // sizes are the unscaled ones, so a shrunken end still shows its whole part of the image.
    return {{screenStart, nearSize, imageStart, std::max(coreStart, 0.0f)},
            {screenStart + nearSize, middle, imageStart + std::max(coreStart, 0.0f), coreSize},
            {screenStart + nearSize + middle, farSize, imageStart + coreStart + coreSize,
             std::max(imageSize - coreStart - coreSize, 0.0f)}};
}

// The middle span as copies: one stretched, or as many whole copies as fit, evened out to fill the span.
std::vector<Span> Repeat(const Span& middle, bool stretch) {
    // An empty image span would divide by zero below, and a span no longer than the image has no
    // room for a second copy.
    if (stretch || middle.imageSize <= 0.0f || middle.screenSize <= middle.imageSize) {
        return {middle};
    }
    // Rounding down means copies are widened, never cut: a span of 85 with a 30 pixel image gives
    // floor(2.83) = 2 copies of 42.5 each.
    const int copies = std::max(1, static_cast<int>(std::floor(middle.screenSize / middle.imageSize)));
    const float size = middle.screenSize / static_cast<float>(copies);
    std::vector<Span> out;
    for (int i = 0; i < copies; ++i) {
        out.push_back({middle.screenStart + size * static_cast<float>(i), size, middle.imageStart, middle.imageSize});
    }
    return out;
}

}  // namespace

Composition::Composition(OverlaysBatch& onBatch, const engine::Rect& imageRect, const engine::Rect& core,
                         const engine::Rect& screenRect, bool stretch)
    : batch(onBatch.HandleAs<OverlaysBatch>()), coreRect(core), scrRect(screenRect), imgRect(imageRect),
      stretchOverlays(stretch) {
    Rebuild();
}

Composition::~Composition() { Destroy(); }

void Composition::SetBatch(OverlaysBatch& value) {
    batch = value.HandleAs<OverlaysBatch>();
    Rebuild();
}

void Composition::SetCoreRect(const engine::Rect& rect) {
    coreRect = rect;
    Rebuild();
}

void Composition::SetScreenRect(const engine::Rect& rect) {
    scrRect = rect;
    Rebuild();
}

void Composition::SetImageRect(const engine::Rect& rect) {
    imgRect = rect;
    Rebuild();
}

void Composition::SetStretchOverlays(bool value) {
    stretchOverlays = value;
    Rebuild();
}

void Composition::SetColor(engine::Color value) {
    color = value;
    Rebuild();
}

void Composition::SetTransform(const engine::Matrix4x4& value) {
    transform = value;
    Rebuild();
}

void Composition::SetVisibility(bool value) {
    visible = value;
    Rebuild();
}

void Composition::SetDepth(int value) {
    depth = value;
    Rebuild();
}

void Composition::SetScissorRect(const std::string& name, const engine::Rect& rect) {
    scissorRectName = name;
    scissorRect = rect;
    Rebuild();
}

void Composition::RemoveScissorRect() {
    scissorRectName.clear();
    scissorRect = {};
    Rebuild();
}

// The flag makes later setters store their value without creating quads.
void Composition::Destroy() {
    overlays.clear();
    destroyed = true;
}

void Composition::AddPiece(const engine::Rect& screen, const engine::Rect& image) {
    // Drops the empty cells that arise when the core touches an image edge or the ends use up the
    // screen span. The batch is dereferenced below, so the caller must have checked that it is
    // alive, as Rebuild does.
    if (screen.width <= 0.0f || screen.height <= 0.0f || image.width <= 0.0f || image.height <= 0.0f) {
        return;
    }
    auto quad = std::make_unique<Overlay>(*batch.Get(), screen, image);
    quad->SetColor(color);
    quad->SetTransform(transform);
    quad->SetDepth(depth);
    quad->SetVisibility(visible);
    if (!scissorRectName.empty()) {
        quad->SetScissorRect(scissorRectName, scissorRect);
    }
    overlays.push_back(std::move(quad));
}

// Destroys the old quads first, so a pointer taken from Overlays() does not outlive the next
// setter call.
void Composition::Rebuild() {
    overlays.clear();
    if (destroyed || !batch.Alive()) {
        return;
    }
    // A core without area means no cutting: the whole image becomes one stretched quad.
    if (coreRect.width <= 0.0f || coreRect.height <= 0.0f) {
        AddPiece(scrRect, imgRect);
        return;
    }
    const std::vector<Span> columns =
        CutAxis(scrRect.x, scrRect.width, imgRect.x, imgRect.width, coreRect.x, coreRect.width);
    const std::vector<Span> rows =
        CutAxis(scrRect.y, scrRect.height, imgRect.y, imgRect.height, coreRect.y, coreRect.height);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Corners keep their size; the middle row and column may repeat.
            const std::vector<Span> xs = c == 1 ? Repeat(columns[c], stretchOverlays) : std::vector<Span>{columns[c]};
            const std::vector<Span> ys = r == 1 ? Repeat(rows[r], stretchOverlays) : std::vector<Span>{rows[r]};
            for (const Span& y : ys) {
                for (const Span& x : xs) {
                    AddPiece({x.screenStart, y.screenStart, x.screenSize, y.screenSize},
                             {x.imageStart, y.imageStart, x.imageSize, y.imageSize});
                }
            }
        }
    }
}

}  // namespace XOL::UI
