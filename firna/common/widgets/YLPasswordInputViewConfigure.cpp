/*
 * Returns a new configuration on each call, holding the header's defaults.
 */
#include "firna/common/widgets/YLPasswordInputViewConfigure.h"

std::shared_ptr<YLPasswordInputViewConfigure> YLPasswordInputViewConfigure::defaultConfig()
{
    return std::make_shared<YLPasswordInputViewConfigure>();
}
