/*
 * Names, for each wallet record, the fields its model mapping covers, in the order the header
 * declares them. A field added to a struct has to be added to its list here as well.
 */
#include "firna/assist/FNWalletModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserWithDrawalInfoModel, itemId, userUid, coachPurseId, amount, status, cause, createTime, remainingAmount)
FN_MODEL_DEFINE(FNUserWithDrawalPageVo, pages, total, list)
FN_MODEL_DEFINE(FNUserWithDrawalListModel, withdrawn, auditAmount, pageVo)
FN_MODEL_DEFINE(FNCoachIncomeInfoModel, code, name, amount, startTime, endTime)
FN_MODEL_DEFINE(FNCoachIncomePageVo, pages, total, list)
FN_MODEL_DEFINE(FNCoachIncomeListModel, totalAmount, mothAmount, pageVo)
FN_MODEL_DEFINE(FNUserWalletModel, itemId, userUid, amount, carryAmount, payoutsAmount)
FN_MODEL_DEFINE(FNUserAmountRuleModel, payoutsRules, premium)
