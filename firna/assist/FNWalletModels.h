#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// The records of the coach's wallet: the wallet and its rules, and the withdrawals and income
// of its monthly lists.

// The coach's wallet ("coachPurse/findMy"); amounts in fen.
struct FNUserWalletModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    int64_t amount = 0; // withdrawable
    int64_t carryAmount = 0; // asked for, not yet paid
    int64_t payoutsAmount = 0; // paid out
    FN_MODEL_DECLARE(FNUserWalletModel)
};

// The withdrawal fee (percent) and rules ("agreement/findData").
struct FNUserAmountRuleModel {
    std::string payoutsRules;
    int64_t premium = 0;
    FN_MODEL_DECLARE(FNUserAmountRuleModel)
};

// The state of a withdrawal record.
enum WithdrawalStatus : int64_t {
    WithdrawalStatusApplied = 1, // "用户提现": asked for, not yet decided
    WithdrawalStatusSucceeded = 2, // "提现成功": paid out
    WithdrawalStatusFailed = 3, // "提现失败": refused, the amount given back, a cause shown
};

struct FNUserWithDrawalInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    int64_t coachPurseId = 0;
    int64_t amount = 0; // fen
    int64_t status = 0; // WithdrawalStatus
    std::string cause;
    std::string createTime;
    int64_t remainingAmount = 0; // fen, the balance after the record
    FN_MODEL_DECLARE(FNUserWithDrawalInfoModel)
};

struct FNUserWithDrawalPageVo {
    int64_t pages = 0;
    int64_t total = 0;
    std::vector<FNUserWithDrawalInfoModel> list;
    FN_MODEL_DECLARE(FNUserWithDrawalPageVo)
};

// A month of withdrawal records with the month's totals (fen).
struct FNUserWithDrawalListModel {
    int64_t withdrawn = 0;
    int64_t auditAmount = 0;
    FNUserWithDrawalPageVo pageVo;
    FN_MODEL_DECLARE(FNUserWithDrawalListModel)
};

struct FNCoachIncomeInfoModel {
    std::string code;
    std::string name;
    int64_t amount = 0; // fen
    std::string startTime;
    std::string endTime;
    FN_MODEL_DECLARE(FNCoachIncomeInfoModel)
};

struct FNCoachIncomePageVo {
    int64_t pages = 0;
    int64_t total = 0;
    std::vector<FNCoachIncomeInfoModel> list;
    FN_MODEL_DECLARE(FNCoachIncomePageVo)
};

// A month of income with the cumulative and the month's income (fen).
struct FNCoachIncomeListModel {
    int64_t totalAmount = 0;
    int64_t mothAmount = 0;
    FNCoachIncomePageVo pageVo;
    FN_MODEL_DECLARE(FNCoachIncomeListModel)
};
