#pragma once

namespace mc::sales {

// Registers the points windows for their menu items: 会员积分兑换, 积分规则设置, 积分返利设置 and
// 消费类别设置.
void registerPointsWindows();

}  // namespace mc::sales
