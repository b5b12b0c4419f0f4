#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the coach's own lists (certificates, display videos) share: an add button at the bottom,
// the table above it ending 10 points higher (the list itself: FNOwnListScreen).
struct FNOwnListLayout {
    std::shared_ptr<ui::Button> addButton;
    std::shared_ptr<ui::TableView> table;
};

FNOwnListLayout FNMakeOwnListLayout(ui::View& view, ui::TableViewDataSource* source, ui::TableViewDelegate* delegate, const std::string& addTitle,
    std::function<void()> add);

// Pushes a screen onto the stack of the screen the user sees (a row's button opens its form).
void FNPushOnVisibleStack(std::shared_ptr<ui::ViewController> screen);

// The upload form of an own record: under the navigation bar, on the list's grey, a scrolling
// column of the name field, the description (200 characters, counted), the captioned area the
// picture picker goes in, the save button and the delete button ("删除", shown for an edit). The
// form titles itself and its save button ("编辑…"/"保存" for an edit, "上传…"/"提交" for a new one).
struct FNOwnUploadTexts {
    std::string addTitle, editTitle; // "上传证书", "编辑证书"
    std::string nameCaption, namePlaceholder; // "证书名称", "请输入证书名称"
    std::string infoCaption; // "证书描述"
    std::string areaCaption, areaIdentifier; // "证书照片", "pictureArea"
};

struct FNOwnUploadForm {
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextField> nameField;
    std::shared_ptr<ui::TextView> infoView;
    std::shared_ptr<ui::Label> areaCaption;
    std::shared_ptr<ui::View> area; // as wide as the form's pickers, `areaHeight` high
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::Button> deleteButton;
};

FNOwnUploadForm FNMakeOwnUploadForm(FNBaseViewController& form, const FNOwnUploadTexts& texts, bool edit, double areaHeight);
// Gives the picker area its height and stacks the form again.
void FNRelayoutOwnUploadForm(const FNOwnUploadForm& parts, double areaHeight);
