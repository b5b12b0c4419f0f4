#include "sdk/oneclick/OneClickLogin.h"

#include "core/Settings.h"

namespace oneclick {

namespace {
std::shared_ptr<OneClickLogin>& slot()
{
    static std::shared_ptr<OneClickLogin> instance = std::make_shared<OneClickLogin>();
    return instance;
}
}

OneClickLogin& OneClickLogin::shared()
{
    return *slot();
}

void OneClickLogin::install(std::shared_ptr<OneClickLogin> instance)
{
    slot() = instance ? std::move(instance) : std::make_shared<OneClickLogin>();
}

std::optional<std::string> OneClickLogin::currentCarrierName() const
{
    if (m_overridden)
        return m_name;
    std::string name = core::Settings::value("FIRNA_CARRIER_NAME");
    if (name.empty())
        return std::nullopt;
    return name;
}

void OneClickLogin::setCarrierName(std::optional<std::string> name)
{
    m_overridden = true;
    m_name = std::move(name);
}

}
