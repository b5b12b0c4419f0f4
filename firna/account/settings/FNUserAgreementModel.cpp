/*
 * Lists the three text fields the model macro covers.
 */
#include "firna/account/settings/FNUserAgreementModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserAgreementModel, userAgreement, agreementPolicy, community)
