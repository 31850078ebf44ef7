#pragma once
// Registers the goods sales query (商品进销查询) and the member points query (积分兑换查询) for
// their menu items.

namespace mc::reports {

void registerSalesQueryWindows();

}  // namespace mc::reports
