#pragma once

#include <QString>

namespace tamberlode {

// Why a more-apps document was rejected. Never shown to the user.
struct MoreAppsError {
    enum class Kind {
        Schema,   // `number` is the document's schema
        Count,    // `number` is the document's app count
        Invalid,  // `message` names the broken rule and the entry's id
        TooLarge, // the data is over the size limit
        NotJSON,  // the data is not a JSON document of the feed's form
    };

    Kind kind = Kind::NotJSON;
    qint64 number = 0;
    QString message;

    static MoreAppsError schema(qint64 schema) { return {Kind::Schema, schema, {}}; }
    static MoreAppsError count(qint64 count) { return {Kind::Count, count, {}}; }
    static MoreAppsError invalid(QString message) { return {Kind::Invalid, 0, std::move(message)}; }
    static MoreAppsError tooLarge() { return {Kind::TooLarge, 0, {}}; }
    static MoreAppsError notJSON() { return {Kind::NotJSON, 0, {}}; }

    friend bool operator==(const MoreAppsError &, const MoreAppsError &) = default;
};

} // namespace tamberlode
