/*
 * Keeps one privacy record for the whole process in a function-local static, which can be
 * replaced; the update calls store the app's answers and log them.
 */
#include "platform/sdk/maps/MapPrivacy.h"

#include "platform/core/Log.h"

namespace maps {

namespace {
    std::shared_ptr<MapPrivacy>& slot()
    {
        static std::shared_ptr<MapPrivacy> instance = std::make_shared<MapPrivacy>();
        return instance;
    }
}

MapPrivacy& MapPrivacy::shared()
{
    // The reference is to the record now in the slot. install() lets go of that one, so fetch it
    // again afterwards.
    return *slot();
}

void MapPrivacy::install(std::shared_ptr<MapPrivacy> instance)
{
    // Null puts in a fresh record, with every flag false again.
    slot() = instance ? std::move(instance) : std::make_shared<MapPrivacy>();
}

void MapPrivacy::updatePrivacyShow(bool shown, bool containsPrivacy)
{
    m_shown = shown;
    m_contains = containsPrivacy;
    core::log("[Map] privacy shown %d contains %d", shown ? 1 : 0, containsPrivacy ? 1 : 0);
}

void MapPrivacy::updatePrivacyAgree(bool agreed)
{
    m_agreed = agreed;
    core::log("[Map] privacy agreed %d", agreed ? 1 : 0);
}

}
