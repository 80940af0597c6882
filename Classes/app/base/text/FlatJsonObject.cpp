/*
 * Streams the pairs straight into a RapidJSON buffer and copies it out by size; explicit lengths
 * keep zero bytes inside a value, and a repeated name is written again.
 */
#include "FlatJsonObject.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::string flatJsonObject(std::initializer_list<std::pair<const char*, std::string>> members) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& member : members) {
        writer.Key(member.first);
        writer.String(member.second.data(), static_cast<rapidjson::SizeType>(member.second.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
