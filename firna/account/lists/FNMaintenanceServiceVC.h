#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>
#include <vector>

// "维保服务": a request for maintenance with a description (up to 200 characters), a contact
// mobile number and optional pictures. The pictures go to the object store first; the request
// follows with their addresses. The history button (and a sent request) opens the user's requests.
class FNMaintenanceServiceVC : public FNBaseViewController, public photopicker::PhotoViewDelegate {
public:
    // For tests: the chosen items in order, and the height the photo view's container takes.
    struct TestView {
        const std::vector<photopicker::PhotoModel>& pictureArray;
        double PhotoView_height;
    };
    TestView testView() const { return { pictureArray, PhotoView_height }; }

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>& photos, const std::vector<photopicker::PhotoModel>& videos, bool isOriginal) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;
    void photoViewDeleteNetworkPhoto(photopicker::PhotoView&, const std::string& networkPhotoUrl) override;

protected:
    void viewDidLoad() override;

private:
    // The photo picker's choice, made on first use (pictures and videos).
    const std::shared_ptr<photopicker::PhotoManager>& manager();

    void submitButtonClickEvent(ui::Button& sender);
    void historyButtonClickEvent(ui::Button& sender);
    // Checks the fields in order and sends the request with the picture addresses ("" for none).
    void uploadDataWithImageUrl(const std::string& imageUrl);
    void jumpToListController();
    void layoutBelowPhotos();
    void showToast(const std::string& text);

    std::shared_ptr<ui::TextView> textView; // the description
    std::shared_ptr<ui::TextField> contactField; // the contact number
    std::shared_ptr<ui::View> SelectPhotoView; // holds the photo view
    double PhotoView_height = 0; // the height of SelectPhotoView
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<ui::Button> historyButton;
    // The chosen items, in order.
    std::vector<photopicker::PhotoModel> pictureArray;
    std::shared_ptr<photopicker::PhotoView> photoView;
    std::shared_ptr<photopicker::PhotoManager> m_manager;
};
