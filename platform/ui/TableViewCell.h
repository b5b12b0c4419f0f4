#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>

namespace ui {

enum class TableViewCellStyle { Default,
    Value1,
    Value2,
    Subtitle };
enum class TableViewCellAccessoryType { None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton };
enum class TableViewCellSelectionStyle { None,
    Blue,
    Gray,
    Default };

// A row of a table: a content view for the row's own views, and the platform's text label,
// detail label and image view (made when first asked for). Cells are reused: a cell that
// scrolls out goes to its table's pool under its reuse identifier, and prepareForReuse() runs
// when it is taken again.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    TableViewCellStyle style() const { return m_style; }

    View& contentView() { return *m_contentView; }
    const std::shared_ptr<View>& contentViewPtr() const { return m_contentView; }
    Label& textLabel();
    Label& detailTextLabel();
    ImageView& imageView();

    TableViewCellAccessoryType accessoryType = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView;
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
    EdgeInsets separatorInset { 0, 15, 0, 0 };

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);
    virtual void prepareForReuse() { }
    // The height the cell needs at `width` (self-sizing rows): laid out at that width, the lowest
    // bottom edge of the content view's visible subviews. Cells that know better answer themselves.
    virtual double fittingHeight(double width);

    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;

private:
    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailLabel;
    std::shared_ptr<ImageView> m_imageView;
    bool m_selected = false;
    bool m_highlighted = false;
};

}
