#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class WebRequest;
}

// The gift code check of the gift-code canvas: it looks the typed code up as a text file on the gift-code
// host and, once per device, grants the diamonds the reply names (then the game quits, its save and mark
// written first) or, for 0, turns on the currency shop's discounted products. The host is a setting, https
// only (http only for this machine); without one every code is wrong and nothing is requested.
class code final : public engine::Component {
public:
    /// Codes longer than this are wrong without a request.
    static constexpr std::size_t kMaxCodeLength = 64;

    /// The gift-code host for every check, from the setting; refused (and left empty) unless https, or http
    /// to this machine. Returns why it was refused, or an empty text.
    static std::string SetHost(std::string_view host);
    /// The host in full form in out, or why it is refused (then out is empty).
    static std::string CheckHost(std::string_view text, std::string& out);
    [[nodiscard]] static const std::string& Host() { return host; }

    // Messages shown in logText.
    static constexpr std::string_view kWrongCode = "ﺖﺳﺍ ﻩﺎﺒﺘﺷﺍ ﺪﻛ";
    static constexpr std::string_view kUsedCode = "ﺪﻳﺍ ﻩﺩﺮﻛ ﺩﺭﺍﻭ ﺎﻠﺒﻗ";

    std::string codeInput;  // the input field's text, as typed
    std::string logText;    // the outcome line under the field

    /// The canvas's confirm button: checks the code typed now; the reply is applied to that code even when
    /// the field changes meanwhile.
    void CheckCode();
    /// Checks still waiting for their reply.
    [[nodiscard]] std::size_t PendingChecks() const { return pending.size(); }

    void Update() override;

private:
    struct Check {
        std::shared_ptr<engine::WebRequest> request;
        std::string typed;  // the code the request asked for
    };
    void Finish(const engine::WebRequest& request, const std::string& typed);
    void ShowWrongCode();

    static inline std::string host;
    std::vector<Check> pending;
};
