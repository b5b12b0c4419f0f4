#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}

struct FNUserInfoModel;
struct FNUserHelmetModel;

// What the app knows in memory about the signed-in user (the profile, the bound helmet, the 20
// level colours), and small tools shared by several screens.
class ZKTools {
public:
    static ZKTools& shareInstance();
    // Replaces the shared object (tests); nullptr puts a fresh one in place.
    static void install(std::shared_ptr<ZKTools> instance);

    ZKTools();

    // The signed-in user's profile from "user/userInfo"; null until one arrives (and after a log-out).
    std::shared_ptr<const FNUserInfoModel> UserInfo() const { return m_userInfo; }
    void setUserInfo(const FNUserInfoModel& model);
    void setUserInfo(std::shared_ptr<const FNUserInfoModel> model) { m_userInfo = std::move(model); }

    // The bound helmet as the device tab last loaded it; null until then (and after a log-out).
    std::shared_ptr<const FNUserHelmetModel> helmetModel() const { return m_helmetModel; }
    void setHelmetModel(const FNUserHelmetModel& model);
    void setHelmetModel(std::shared_ptr<const FNUserHelmetModel> model) { m_helmetModel = std::move(model); }

    // Level N uses entry N - 1 (levels count from 1).
    const std::vector<ui::Color>& levelColorList() const { return m_levelColorList; }
    // The colour of a level given as the profile's `levelSort` text; nullopt unless 1 <= N <= 20
    // (the badge then keeps its own colour).
    std::optional<ui::Color> levelColor(const std::string& levelSort) const;

    // The local part of a log-out: removes "LoginToken", saves "LoginStatus" "0" and "userPhone" "".
    // It also forgets the profile and the bound helmet held in memory and signs out of the
    // messaging service, so the next user never acts with the last user's data.
    static void UserDefaulatsRemove();

    // Uploads the stored push token ("deviceToken", or "" when none) with the type "ios"
    // ("user/setGpsToken"); the reply is only logged (PushTokenUpload.cpp).
    static void requestsetGpsTokenWithParam();

    // Shows the first frame of the video at `videoUrl` (a file path or "file://" address), at most
    // 200 × 200, in `imageView`: from the image cache when it holds one for the address, else made
    // in the background, cached under the address and shown from the main loop. A failed frame
    // leaves the image view as it was.
    static void getVideoThumbnailWithUrl(const std::string& videoUrl, const std::shared_ptr<ui::ImageView>& imageView);

    // "1023 B", "1.0 KB", "101 KB", "1.0 MB", "1.0 GB" (steps of 1024).
    static std::string convertFileSize(int64_t size);
    // "00:05", "59:59", "01:00:00".
    static std::string convertTimeSecond(int64_t seconds);

    // Copies the movie at `sourceUrl` into an MPEG-4 file named by the local time
    // ("yyyyMMddHHmmss.mp4") in the documents folder, without re-encoding. `completion` is called
    // exactly once, on the export's background thread (not the main loop): with the output path
    // on success, with the empty text when the movie cannot be converted, the export fails or is
    // cancelled.
    void movFileTransformToMP4WithSourceUrl(const std::string& sourceUrl, std::function<void(const std::string& outputPath)> completion);

private:
    std::shared_ptr<const FNUserInfoModel> m_userInfo;
    std::shared_ptr<const FNUserHelmetModel> m_helmetModel;
    std::vector<ui::Color> m_levelColorList;
};
