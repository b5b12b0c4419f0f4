/*
 * Fetches one post and puts its title on the screen that asked; the screen is held only weakly, so
 * a reply that comes after it has closed is dropped, and a failed reply or non-object data leaves
 * the title alone.
 */
#include "firna/circle/FNCircleDetailsLoader.h"

#include "firna/circle/FNCircleOneModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

void FNCircleDetailsLoader::load(ui::ViewController& screen, const std::string& itemId)
{
    std::weak_ptr<ui::ViewController> weak = screen.shared_from_this();
    NetApiManager::requestcirclefindOneWithParam(core::Json { { "type", itemId } }, [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self || !NetResponseEnvelope::isSuccess(success, reply))
            return;
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        if (data.is_object())
            self->setTitle(FNCircleOneModel::fromJson(data).title);
    });
}
