/*
 * Names the agreement and community fields that the mapping covers.
 */
#include "account/FNUserAgreementModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserAgreementModel, userAgreement, agreementPolicy, community)
