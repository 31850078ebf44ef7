#pragma once
// The member a member-management command works on, by `memberno` (padded to the member-number
// width as the window pads it) or `card`, and the member row it hands back.

#include "command.h"
#include "json_rows.h"
#include "member_query.h"
#include "member_row.h"
#include "settings_cache.h"

namespace mc::cli {

inline const QStringList memberKeyNames = {QStringLiteral("memberno"), QStringLiteral("card")};

inline members::MemberKey memberKeyOf(const Input& input)
{
    members::MemberKey key;
    if (input.has(QStringLiteral("memberno")))
        key.memberno = members::searchedMemberNo(input.text(QStringLiteral("memberno")), settings.memberws);
    else
        key.card = input.text(QStringLiteral("card"));
    return key;
}

inline Output memberOutput(const Result<QVariantMap>& done)
{
    if (!done)
        return Output::failure(done);
    return Output::success(rowToJson(done.value, "membercurlist"), done.message);
}

}  // namespace mc::cli
