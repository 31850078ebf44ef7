/*
 * Maps help context numbers to page file names through a fixed table and finds those pages on
 * disk. helpTopic looks up one number, and helpTopics lists the distinct pages. helpFolder and
 * helpPagePath turn a page name into the path of an existing file, either beside the program or in
 * an installed share folder.
 */
#include "utils/helptopics.h"
#include "utils/install_layout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <map>

namespace mc {

namespace {

const std::map<int, const char*>& topicTable()
{
    // std::map keeps the entries sorted by number, whatever the order written here, so 42 is
    // visited before 60. Unlisted numbers such as 22 have no topic, and contexts 4 and 11 share
    // one page.
    static const std::map<int, const char*> table = {
        {1, "读卡设备设置.htm"},     {2, "会员信息自定义字段设置.htm"}, {3, "会员卡卡类型.htm"},
        {4, "商品信息设置.htm"},     {5, "帐户设置.htm"},               {6, "报表设计.htm"},
        {7, "部门设置.htm"},         {8, "员工类型.htm"},               {9, "员工信息录入.htm"},
        {10, "权限设置.htm"},        {11, "商品信息设置.htm"},          {12, "积分规则设置.htm"},
        {13, "会员消费.htm"},        {14, "积分兑换.htm"},              {15, "字段管理.htm"},
        {16, "会员挂失.htm"},        {17, "会员续卡.htm"},              {18, "给会员发送短信息.htm"},
        {19, "员工工资计算.htm"},    {20, "交接班管理.htm"},            {21, "会员注册.htm"},
        {23, "系统设置.htm"},        {24, "会员管理.htm"},              {25, "会员注销.htm"},
        {26, "储值卡储值.htm"},      {27, "会员换卡.htm"},              {28, "计次卡消费.htm"},
        {29, "会员帐目.htm"},        {30, "员工销售查询.htm"},          {31, "商品进销.htm"},
        {32, "积分兑换查询.htm"},    {33, "营业日报表.htm"},            {34, "月统计.htm"},
        {35, "帐套管理.htm"},        {36, "简介.htm"},                  {37, "账务核对.htm"},
        {38, "员工基本工资设置.htm"}, {39, "工资计算设置.htm"}, {40, "考勤结果导入.htm"},
        {41, "消费查询.htm"},
        {60, "会员综合查询.htm"},
        {61, "会员帐目查询.htm"},    {62, "会员帐目查询条件.htm"},      {63, "会员信息查询.htm"},
        {65, "商品销售综合查询.htm"}, {66, "积分综合查询.htm"},
        {42, "储值余额表.htm"},
        {80, "会员提醒.htm"},        {81, "会员自动升级设置.htm"},
    };
    return table;
}

}  // namespace

QString helpTopic(int context)
{
    const auto it = topicTable().find(context);
    return it == topicTable().end() ? QString() : QString::fromUtf8(it->second);
}

QStringList helpTopics()
{
    QStringList topics;
    // Walks the map in number order and keeps the first occurrence of each page, so the page
    // shared by 4 and 11 appears once, in 4's place.
    for (const auto& [context, topic] : topicTable())
        if (!topics.contains(QString::fromUtf8(topic)))
            topics << QString::fromUtf8(topic);
    return topics;
}

QString helpFolder()
{
    return helpFolder(QCoreApplication::applicationDirPath());
}

QString helpFolder(const QString& programFolder)
{
    // Picks help/ beside the program when it exists or no share folder was found, otherwise the
    // share folder's help. The trailing slash lets callers append a page name directly.
    return programFile(programFolder, installedShareFolder(programFolder), QStringLiteral("help")) + u'/';
}

QString helpPagePath(const QString& folder, const QString& topic)
{
    // A topic is a plain file name; anything with a path in it is not ours to open.
    if (topic.isEmpty() || topic.contains(u'/') || topic.contains(u'\\'))
        return {};
    const QFileInfo page(folder + topic);
    // Only an existing regular file counts; a folder or a missing page gives an empty string.
    return page.isFile() ? page.absoluteFilePath() : QString();
}

}  // namespace mc
