<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>Messages</name>
    <message>
        <source>Theme mode</source>
        <translation>主题模式</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Export backup</source>
        <translation>导出备份</translation>
    </message>
    <message>
        <source>Import backup</source>
        <translation>导入备份</translation>
    </message>
    <message>
        <source>Restore by share backup file to cardloom</source>
        <translation>将备份分享到卡织来还原</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Surfing</source>
        <translation>漫步</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>Search Cardloom</source>
        <translation>搜索卡织</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>References</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>Parent Card</source>
        <translation>父卡片</translation>
    </message>
    <message>
        <source>Search By Title</source>
        <translation>按标题搜索</translation>
    </message>
    <message>
        <source>Input tag</source>
        <translation>输入标签</translation>
    </message>
    <message>
        <source>Search project, tag or title</source>
        <translation>搜索项目、标签或标题</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Children</source>
        <translation>后代</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>汲取日常中的奥秘，吐露冰雪般的凝思</translation>
    </message>
    <message>
        <source>Show duplicates</source>
        <translation>显示重复项</translation>
    </message>
    <message>
        <source>Importing backup data successfully</source>
        <translation>导入备份数据成功</translation>
    </message>
    <message>
        <source>Not valid backup file of cardloom</source>
        <translation>不是有效的卡织笔记备份文件</translation>
    </message>
    <message>
        <source>System</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>system</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Join QQ group</source>
        <translation>加入QQ群</translation>
    </message>
    <message>
        <source>Weibo</source>
        <translation>微博</translation>
    </message>
    <message>
        <source>Join WeChat group</source>
        <translation>加入微信群</translation>
    </message>
    <message>
        <source>Follow WeChat Official Accounts</source>
        <translation>关注微信公众号「卡织笔记」</translation>
    </message>
    <message>
        <source>User Agreement and Privacy Policy</source>
        <translation>用户协议与隐私政策</translation>
    </message>
    <message>
        <source>User Agreement</source>
        <translation>用户协议</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Check update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>current</source>
        <translation>当前</translation>
    </message>
    <message>
        <source>Current version: </source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>Export as Markdown files</source>
        <translation>导出为 Markdown 文件</translation>
    </message>
    <message>
        <source>Already the latest version</source>
        <translation>已是最新版本</translation>
    </message>
    <message>
        <source>Failed to check the latest version</source>
        <translation>检查最新版本失败</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>使用指南</translation>
    </message>
    <message>
        <source>Failed to open the user guide</source>
        <translation>无法打开使用指南</translation>
    </message>
    <message>
        <source> triggered when card updated </source>
        <translation> 卡片更新时备份 </translation>
    </message>
    <message>
        <source>Waiting for the initial backup</source>
        <translation>等待首次备份</translation>
    </message>
    <message>
        <source>Sometimes the initial backup is taking longer than expected to complete, please check back later.</source>
        <translation>首次备份有时会比预期更久，请稍后再来查看。</translation>
    </message>
    <message>
        <source>Please share backup file to other targets</source>
        <translation>请将备份文件分享到其他位置</translation>
    </message>
    <message>
        <source>The file is empty or cannot be read</source>
        <translation>文件为空或无法读取</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Cloud backup</source>
        <translation>云备份</translation>
    </message>
    <message>
        <source>Cloud backup is not enabled</source>
        <translation>云备份未启用</translation>
    </message>
    <message>
        <source>(unset)</source>
        <translation>(未设置)</translation>
    </message>
    <message>
        <source>(connected)</source>
        <translation>(已生效)</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已生效，备份中</translation>
    </message>
    <message>
        <source>Unconnected, click to retry</source>
        <translation>未连接，点击重试</translation>
    </message>
    <message>
        <source>Save and connect</source>
        <translation>保存并开始备份</translation>
    </message>
    <message>
        <source>(syncing)</source>
        <translation>(备份中)</translation>
    </message>
    <message>
        <source>(unconnected)</source>
        <translation>(备份失败)</translation>
    </message>
    <message>
        <source>(failed)</source>
        <translation>(备份失败)</translation>
    </message>
    <message>
        <source>Cloud backup failed</source>
        <translation>云备份失败</translation>
    </message>
    <message>
        <source>Failed to connect cloud backup service</source>
        <translation>连接云备份服务失败</translation>
    </message>
    <message>
        <source>Leave empty for Nutstore</source>
        <translation>留空默认使用坚果云</translation>
    </message>
    <message>
        <source>NutStore</source>
        <translation>坚果云</translation>
    </message>
    <message>
        <source>Account or password is wrong</source>
        <translation>账号或密码错误</translation>
    </message>
    <message>
        <source>Failed to connect to service</source>
        <translation>连接服务失败</translation>
    </message>
    <message>
        <source>connection succeeded</source>
        <translation>连接成功</translation>
    </message>
    <message>
        <source>WebDAV host</source>
        <translation>WebDAV 服务器地址</translation>
    </message>
    <message>
        <source>WebDAV account</source>
        <translation>WebDAV 账号</translation>
    </message>
    <message>
        <source>WebDAV password</source>
        <translation>WebDAV 密码</translation>
    </message>
    <message>
        <source>This field cant be empty</source>
        <translation>此项不能为空</translation>
    </message>
    <message>
        <source>Restore backup</source>
        <translation>还原备份</translation>
    </message>
    <message>
        <source>Restoring</source>
        <translation>正在还原</translation>
    </message>
    <message>
        <source>Exporting</source>
        <translation>正在导出</translation>
    </message>
    <message>
        <source>Card not found</source>
        <translation>找不到卡片</translation>
    </message>
    <message>
        <source>Tag not found</source>
        <translation>找不到标签</translation>
    </message>
    <message>
        <source>Copy card</source>
        <translation>复制卡片</translation>
    </message>
    <message>
        <source>Copy url</source>
        <translation>复制链接地址</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除卡片</translation>
    </message>
    <message>
        <source>Delete Card?</source>
        <translation>删除卡片？</translation>
    </message>
    <message>
        <source>Delete successfully</source>
        <translation>删除成功</translation>
    </message>
    <message>
        <source>Delete failed, please remove the reference to the card from other cards first</source>
        <translation>删除失败，请先在其他卡片中移除对这张卡片的引用</translation>
    </message>
    <message>
        <source>Copy title</source>
        <translation>复制标题</translation>
    </message>
    <message>
        <source>Copy content</source>
        <translation>复制内容</translation>
    </message>
    <message>
        <source>Copy successfully</source>
        <translation>复制成功</translation>
    </message>
    <message>
        <source>Add to project</source>
        <translation>添加到项目</translation>
    </message>
    <message>
        <source>Add child card</source>
        <translation>添加子卡片</translation>
    </message>
    <message>
        <source>Restore successfully</source>
        <translation>还原成功</translation>
    </message>
    <message>
        <source>Nutstore requires generated webdav password</source>
        <translation>坚果云需要生成的应用密码，点击查看教程</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>添加文件夹</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>New added</source>
        <translation>新添加</translation>
    </message>
    <message>
        <source>Remove folder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Project name cant be empty</source>
        <translation>项目名称不能为空</translation>
    </message>
    <message>
        <source>Add successfully</source>
        <translation>添加成功</translation>
    </message>
    <message>
        <source>Project @project already created</source>
        <translation>项目 @project 已存在</translation>
    </message>
    <message>
        <source>Remove from project</source>
        <translation>从项目中移除</translation>
    </message>
    <message>
        <source>The folder is not empty</source>
        <translation>文件夹不是空的</translation>
    </message>
    <message>
        <source>Move to folder</source>
        <translation>移动到文件夹</translation>
    </message>
    <message>
        <source>Move successfully</source>
        <translation>移动成功</translation>
    </message>
    <message>
        <source>Add cards to the project by </source>
        <translation>添加卡片到项目的方法：</translation>
    </message>
    <message>
        <source>Empty project</source>
        <translation>空项目</translation>
    </message>
    <message>
        <source>Only Title</source>
        <translation>仅标题</translation>
    </message>
    <message>
        <source>Links </source>
        <translation>引用 </translation>
    </message>
    <message>
        <source>Links</source>
        <translation>引用</translation>
    </message>
    <message>
        <source>Backlinks</source>
        <translation>被引</translation>
    </message>
    <message>
        <source>Backlinks </source>
        <translation>被引 </translation>
    </message>
    <message>
        <source>Chars</source>
        <translation>字符数</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>随机</translation>
    </message>
    <message>
        <source>Date Edited</source>
        <translation>编辑日期</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>创建日期</translation>
    </message>
    <message>
        <source>Content Length</source>
        <translation>内容长度</translation>
    </message>
    <message>
        <source>Parents</source>
        <translation>父卡片</translation>
    </message>
    <message>
        <source>Children </source>
        <translation>后代 </translation>
    </message>
    <message>
        <source>Include References</source>
        <translation>包含链接</translation>
    </message>
    <message>
        <source>Card content display lines</source>
        <translation>卡片内容显示行数</translation>
    </message>
    <message>
        <source>Card title display lines</source>
        <translation>卡片标题显示行数</translation>
    </message>
    <message>
        <source>Hide duplicated children link</source>
        <translation>隐藏重复的后代链接</translation>
    </message>
    <message>
        <source>Copied as Markdown successfully</source>
        <translation>已复制为 Markdown</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>回收站</translation>
    </message>
    <message>
        <source>Clear trash forever?</source>
        <translation>永久清空回收站？</translation>
    </message>
    <message>
        <source>Clearing the trash</source>
        <translation>正在清空回收站</translation>
    </message>
    <message>
        <source>Clear successfully</source>
        <translation>清空成功</translation>
    </message>
    <message>
        <source>Delete forever?</source>
        <translation>永久删除？</translation>
    </message>
    <message>
        <source>Delete successfully?</source>
        <translation>删除成功</translation>
    </message>
    <message>
        <source>Restore card?</source>
        <translation>还原内容</translation>
    </message>
    <message>
        <source>Card info</source>
        <translation>卡片信息</translation>
    </message>
    <message>
        <source>Created at: </source>
        <translation>创建时间：</translation>
    </message>
    <message>
        <source>Updated at: </source>
        <translation>更新时间：</translation>
    </message>
    <message>
        <source>Words: </source>
        <translation>字数：</translation>
    </message>
    <message>
        <source>Chars: </source>
        <translation>字符数：</translation>
    </message>
    <message>
        <source>Links: </source>
        <translation>引用：</translation>
    </message>
    <message>
        <source>Backlinks: </source>
        <translation>被引：</translation>
    </message>
    <message>
        <source>Parents: </source>
        <translation>父卡片：</translation>
    </message>
    <message>
        <source>Children: </source>
        <translation>后代：</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>使用情况</translation>
    </message>
    <message>
        <source>  days</source>
        <translation>  天</translation>
    </message>
    <message>
        <source>/d</source>
        <translation>/天</translation>
    </message>
    <message>
        <source>Cards</source>
        <translation>卡片</translation>
    </message>
    <message>
        <source>Card History</source>
        <translation>卡片历史</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>周</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>@create cards created and @update cards updated on @date</source>
        <translation>@date 新建 @create 张卡片，更新 @update 张卡片</translation>
    </message>
    <message>
        <source>@create cards created on @date</source>
        <translation>@date 新建 @create 张卡片</translation>
    </message>
    <message>
        <source>@update cards updated on @date</source>
        <translation>@date 更新 @update 张卡片</translation>
    </message>
    <message>
        <source> created</source>
        <translation> 张新建</translation>
    </message>
    <message>
        <source> cards</source>
        <translation> 张卡片</translation>
    </message>
    <message>
        <source>No secret store is available to keep the password</source>
        <translation>没有可用的系统密码库来保存密码</translation>
    </message>
    <message>
        <source>Not encrypted (http): the password can be read on the way</source>
        <translation>未加密（http）：密码可能在传输途中被窃取</translation>
    </message>
    <message>
        <source>Send the password unencrypted?</source>
        <translation>以未加密方式发送密码？</translation>
    </message>
    <message>
        <source>@host is a plain http address: the account and the password travel in clear text. Use https where the server offers it.</source>
        <translation>@host 是未加密的 http 地址：账号和密码将以明文传输。服务器支持时，请使用 https。</translation>
    </message>
    <message>
        <source>No backup in the cloud yet</source>
        <translation>云端还没有备份</translation>
    </message>
    <message>
        <source>Restore this backup?</source>
        <translation>还原此备份？</translation>
    </message>
    <message>
        <source>@name replaces the cards on this device. They are uploaded to the cloud first, as a copy ending in _restore.</source>
        <translation>@name 将替换此设备上的卡片。替换前，它们会先上传到云端，保存为以 _restore 结尾的副本。</translation>
    </message>
    <message>
        <source>Backup type</source>
        <translation>备份方式</translation>
    </message>
    <message>
        <source>ICloud connected</source>
        <translation>iCloud 已连接</translation>
    </message>
    <message>
        <source>Connect ICloud failed</source>
        <translation>连接 iCloud 失败</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>没有找到</translation>
    </message>
    <message>
        <source>This backup comes from a newer version of Cardloom. Update Cardloom to restore it.</source>
        <translation>此备份来自更新版本的卡织，请先更新卡织再还原。</translation>
    </message>
    <message>
        <source>Restoring failed, your cards are unchanged</source>
        <translation>还原失败，你的卡片没有改变</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Allow Cardloom to access files on this device?</source>
        <translation>允许卡织访问此设备上的文件吗？</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>允许</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>Cardloom backups</source>
        <translation>卡织备份</translation>
    </message>
    <message>
        <source>ZIP archives</source>
        <translation>ZIP 压缩包</translation>
    </message>
    <message>
        <source>The card database cannot be read:
@path
Nothing in the file was changed. If you have a backup of your cards, restoring it brings them back.</source>
        <translation>无法读取卡片数据库：
@path
文件没有被改动。如果你有卡片的备份，恢复它即可找回卡片。</translation>
    </message>
    <message>
        <source>No cards yet</source>
        <translation>还没有卡片</translation>
    </message>
    <message>
        <source>Press + below to write your first card: a title, then its text.</source>
        <translation>点击下方的 + 写下第一张卡片：先写标题，再写正文。</translation>
    </message>
    <message>
        <source>Card map</source>
        <translation>卡片地图</translation>
    </message>
    <message>
        <source>Trash is empty</source>
        <translation>回收站是空的</translation>
    </message>
    <message>
        <source>Delete forever</source>
        <translation>永久删除</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Pin to top</source>
        <translation>置顶</translation>
    </message>
    <message>
        <source>Edit project</source>
        <translation>编辑项目</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>No tags yet</source>
        <translation>还没有标签</translation>
    </message>
    <message>
        <source>Import Markdown files</source>
        <translation>导入 Markdown 文件</translation>
    </message>
    <message>
        <source>Each Markdown file of a folder (with its sub-folders) or of a ZIP archive becomes a card. Titles other cards already have are amended.</source>
        <translation>文件夹（含子文件夹）或 ZIP 压缩包中的每个 Markdown 文件都会成为一张卡片。与已有卡片重名的标题会被修改。</translation>
    </message>
    <message>
        <source>Tag each card with its sub-folder</source>
        <translation>以所在子文件夹为每张卡片添加标签</translation>
    </message>
    <message>
        <source>Make cards for links to missing cards</source>
        <translation>为指向不存在卡片的链接创建卡片</translation>
    </message>
    <message>
        <source>ZIP archive</source>
        <translation>ZIP 压缩包</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Importing</source>
        <translation>正在导入</translation>
    </message>
    <message>
        <source>Cancelling</source>
        <translation>正在取消</translation>
    </message>
    <message>
        <source>Listing files: @n</source>
        <translation>正在列出文件：@n</translation>
    </message>
    <message>
        <source>Import finished</source>
        <translation>导入完成</translation>
    </message>
    <message>
        <source>Import cancelled</source>
        <translation>导入已取消</translation>
    </message>
    <message>
        <source>Nothing was imported.</source>
        <translation>没有导入任何内容。</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>导入失败</translation>
    </message>
    <message>
        <source>Files read: @n</source>
        <translation>读取的文件：@n</translation>
    </message>
    <message>
        <source>Cards created: @n</source>
        <translation>新建的卡片：@n</translation>
    </message>
    <message>
        <source>Skipped files: @n</source>
        <translation>跳过的文件：@n</translation>
    </message>
    <message>
        <source>Titles amended because another card has them: @n</source>
        <translation>因与其他卡片重名而修改的标题：@n</translation>
    </message>
    <message>
        <source>Titles cut to 512 characters: @n</source>
        <translation>截短到 512 个字符的标题：@n</translation>
    </message>
    <message>
        <source>Links with a shown text written as [[Title]]: @n</source>
        <translation>带显示文字的链接改写为 [[标题]]：@n</translation>
    </message>
    <message>
        <source>Cards made for links to missing cards: @n</source>
        <translation>为指向不存在卡片的链接创建的卡片：@n</translation>
    </message>
    <message>
        <source>Links to missing cards, left as text: @n</source>
        <translation>指向不存在卡片的链接（保留为文字）：@n</translation>
    </message>
    <message>
        <source>No such file or folder</source>
        <translation>文件或文件夹不存在</translation>
    </message>
    <message>
        <source>The file cannot be read</source>
        <translation>无法读取该文件</translation>
    </message>
    <message>
        <source>The file is larger than the limit</source>
        <translation>文件超过大小上限</translation>
    </message>
    <message>
        <source>The file is not a ZIP archive</source>
        <translation>该文件不是 ZIP 压缩包</translation>
    </message>
    <message>
        <source>The archive cannot be read</source>
        <translation>无法读取该压缩包</translation>
    </message>
    <message>
        <source>The name leads out of the archive</source>
        <translation>文件名指向压缩包之外</translation>
    </message>
    <message>
        <source>No Markdown files were found</source>
        <translation>没有找到 Markdown 文件</translation>
    </message>
    <message>
        <source>The archive expands past the limit</source>
        <translation>压缩包解压后超过大小上限</translation>
    </message>
    <message>
        <source>Not a Markdown file</source>
        <translation>不是 Markdown 文件</translation>
    </message>
    <message>
        <source>Not UTF-8 text</source>
        <translation>不是 UTF-8 文本</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>取消置顶</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Copy as Markdown</source>
        <translation>复制为 Markdown</translation>
    </message>
    <message>
        <source>No projects yet</source>
        <translation>还没有项目</translation>
    </message>
    <message>
        <source>Project name</source>
        <translation>项目名称</translation>
    </message>
    <message>
        <source>Project not found</source>
        <translation>项目不存在</translation>
    </message>
    <message>
        <source>… and @n more</source>
        <translation>……另有 @n 项</translation>
    </message>
</context>
</TS>
