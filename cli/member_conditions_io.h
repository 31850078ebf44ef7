#pragma once
// The combined member query's conditions as command input: the key `conditions`, a list of
// {"column", "op", "value", "join"}, shared by every command that takes them.

#include "command.h"
#include "member_query.h"

namespace mc::cli {

Key conditionsKey();
// The conditions of `conditions`; refused for a join other than "and" or "or".
Result<members::MemberConditions> conditionsOf(const Input& input);

}  // namespace mc::cli
