/*
 * Keeps the one exchange in use, created as the HTTP default on first access and replaced through
 * install.
 */
#include "firna/common/FNWeChatOpenIdExchange.h"

#include "firna/common/FNWeChatOpenIdHttpExchange.h"

namespace {

std::shared_ptr<FNWeChatOpenIdExchange>& exchangeSlot()
{
    static std::shared_ptr<FNWeChatOpenIdExchange> slot = std::make_shared<FNWeChatOpenIdHttpExchange>();
    return slot;
}

}

FNWeChatOpenIdExchange& FNWeChatOpenIdExchange::shared() { return *exchangeSlot(); }

void FNWeChatOpenIdExchange::install(std::shared_ptr<FNWeChatOpenIdExchange> exchange)
{
    // A null argument puts a new default in the slot, so shared always has an object to
    // dereference.
    exchangeSlot() = exchange ? std::move(exchange) : std::make_shared<FNWeChatOpenIdHttpExchange>();
}
