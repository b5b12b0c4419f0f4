#pragma once

#include <memory>
#include <optional>
#include <string>

namespace oneclick {

// Stand-in for the carrier one-click phone-number sign-in service. Without a SIM card and a
// carrier there is no carrier name, so the app falls back to its phone-number sign-in; the
// setting FIRNA_CARRIER_NAME names a carrier for demos and tests.
class OneClickLogin {
public:
    static OneClickLogin& shared();
    static void install(std::shared_ptr<OneClickLogin> instance);

    // The current carrier's name; nullopt when the service reports none.
    std::optional<std::string> currentCarrierName() const;

    // Injection: reports this name (nullopt: none) instead of the setting's.
    void setCarrierName(std::optional<std::string> name);
    void clearCarrierOverride() { m_overridden = false; }

private:
    bool m_overridden = false;
    std::optional<std::string> m_name;
};

}
