/*
 * Decides each proposed edit of a code field and keeps the filled places in step with it.
 * m_currIndex is both the number of filled places and the next one to fill, from 0 to m_codeBits.
 * A refused edit changes nothing.
 */
#include "firna/common/widgets/KLCodeResignModel.h"

#include "platform/core/Text.h"

KLCodeResignModel::KLCodeResignModel(int codeBits)
    : m_codeBits(codeBits <= 0 ? 4 : codeBits)
    , m_places(static_cast<size_t>(m_codeBits))
{
}

const std::string& KLCodeResignModel::place(int index) const
{
    static const std::string empty;
    if (index < 0 || index >= m_codeBits)
        return empty;
    return m_places[static_cast<size_t>(index)];
}

bool KLCodeResignModel::judgePureInt(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

KLCodeResignModel::Change KLCodeResignModel::shouldChange(std::string_view fieldText, std::string_view replacement)
{
    Change change;
    if (replacement == "\n") {
        change.resignsKeyboard = true;
        return change;
    }
    if (replacement.empty()) {
        change.allowed = true;
        // A deletion frees the last filled place: with "123" the index goes from 3 to 2, place 2
        // is cleared and the report carries "12".
        if (m_currIndex > 0) {
            --m_currIndex;
            m_places[static_cast<size_t>(m_currIndex)].clear();
            change.report = Report::UnCompleted;
            change.code = core::text::cutToUtf16Length(fieldText, static_cast<size_t>(m_currIndex));
        } else {
            m_places[0].clear();
        }
        return change;
    }
    // Counted in UTF-16 units before the edit: with four places, "1234" plus "5" makes 5 and is
    // refused.
    size_t length = core::text::utf16Length(fieldText) + core::text::utf16Length(replacement);
    if (!judgePureInt(replacement) || length > static_cast<size_t>(m_codeBits) || m_currIndex >= m_codeBits)
        return change;
    m_places[static_cast<size_t>(m_currIndex)] = std::string(replacement);
    ++m_currIndex;
    change.allowed = true;
    change.report = m_currIndex == m_codeBits ? Report::Completed : Report::UnCompleted;
    change.code = std::string(fieldText) + std::string(replacement);
    return change;
}
