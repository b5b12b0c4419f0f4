/*
 * Maps field names to JSON keys and reads text, truth values and raw JSON for the templates in
 * ModelMapping.h.
 */
#include "platform/core/ModelMapping.h"

namespace core::model {

std::string_view keyForField(std::string_view field)
{
    return field == "itemId" ? std::string_view("id") : field;
}

void read(const Json& value, std::string& out)
{
    out = textOf(value);
}

void read(const Json& value, bool& out)
{
    out = truthyOf(value);
}

void read(const Json& value, Json& out)
{
    out = value;
}

}
