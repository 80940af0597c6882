// See ConfigValues.h.
#include "ConfigValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// The member's value, or none when it is missing, null or not a scalar.
const rapidjson::Value* scalarMember(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return nullptr;
    const rapidjson::Value& value = member->value;
    return value.IsString() || value.IsNumber() || value.IsBool() ? &value : nullptr;
}

int clampedInt(double value) {
    if (value != value) return 0;
    return static_cast<int>(std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), value)));
}

// The text's leading whole number, as atoi reads it but clamped where atoi
// would overflow.
int intOfText(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

}  // namespace

bool readConfigText(const rapidjson::Value& object, const char* key, std::string& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    if (value->IsString()) {
        field.assign(value->GetString(), value->GetStringLength());
    } else if (value->IsBool()) {
        field = value->GetBool() ? "1" : "0";
    } else {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value->Accept(writer);
        field.assign(buffer.GetString(), buffer.GetSize());
    }
    return true;
}

bool readConfigInt(const rapidjson::Value& object, const char* key, int& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    if (value->IsString()) field = intOfText(value->GetString());
    else if (value->IsBool()) field = value->GetBool() ? 1 : 0;
    else field = clampedInt(value->GetDouble());
    return true;
}

bool readConfigFloat(const rapidjson::Value& object, const char* key, float& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    double number = 0;
    if (value->IsString()) number = std::strtod(value->GetString(), nullptr);
    else if (value->IsBool()) number = value->GetBool() ? 1 : 0;
    else number = value->GetDouble();
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
    field = static_cast<float>(number);
    return true;
}

bool readConfigBool(const rapidjson::Value& object, const char* key, bool& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    if (value->IsBool()) {
        field = value->GetBool();
    } else if (value->IsNumber()) {
        field = value->GetDouble() != 0;
    } else {
        const std::string text(value->GetString(), value->GetStringLength());
        field = !text.empty() && text != "0" && text != "false";
    }
    return true;
}
