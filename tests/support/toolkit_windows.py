#!/usr/bin/python3
"""Shows windows of real toolkits on the X display and saves what the screen shows, with the text each
was given: Tk (wish) text, list and table widgets, GTK 3 (zenity) text and list windows, and xterm.

Usage: toolkit_windows.py OUT_DIR [NAME_FILTER]
Writes OUT_DIR/NAME.png, OUT_DIR/NAME.txt (the lines as the window shows them) and OUT_DIR/index.tsv
(name, half, toolkit, font). Windows alternate between two halves with texts of their own: "tune"
and "held" (held out). Xft settings (subpixel rgb with slight hinting, greyscale with full hinting)
are set with xrdb before each program starts, which Tk and xterm read through Xft; GTK gets the same
from its settings file.
"""
import os
import subprocess
import sys
import tempfile
import time

PROSE = {
    'tune': ['收件人：张伟 <zhang.wei@example.com>', '评分 4.7 分，共 1,024 条评价。', '会议定于12月3日下午两点举行。',
             'Please review the draft before Friday.', '下载完成 87%，剩余时间约 2 分钟', '打开“设置”后选择“隐私与安全”。',
             '服务器返回错误代码 503，请稍后重试。', '共享文件夹已同步到本地磁盘 D:'],
    'held': ['发件人：李娜，抄送：王强', '版本 3.2 已发布，下载量增长 56%。', '截止日期为11月20日，请尽快提交。',
             'The build finished in 8.5 minutes.', '电池电量低于 15%，请连接电源。', '已将 12 张照片移动到“旅行”相册',
             '网络连接已断开，正在尝试重新连接…', '备份于 2025-03-18 09:42 完成'],
}
LIST = {
    'tune': ['新建文件夹', '最近打开的文件', '下载', '图片 (128)', '音乐播放列表', '回收站', 'Documents', '系统设置'],
    'held': ['桌面', '共享的文档', '视频剪辑 (42)', '项目计划书', '外部硬盘', '网络位置', 'Projects', '帮助与反馈'],
}
TABLE = {
    'tune': (['名称', '大小', '修改日期'],
             [['季度报告.docx', '2.4 MB', '2024-05-12'], ['产品照片.png', '836 KB', '2024-06-01'],
              ['会议记录.txt', '12 KB', '2024-06-03'], ['budget_2024.xlsx', '1.1 MB', '2024-04-28']]),
    'held': (['文件名', '尺寸', '日期'],
             [['合同扫描件.pdf', '5.7 MB', '2023-11-09'], ['客户名单.csv', '64 KB', '2023-12-15'],
              ['演示文稿.pptx', '18.3 MB', '2024-01-22'], ['notes_final.md', '3 KB', '2024-02-07']]),
}
# Tables added to the tune half later, with texts of their own: file names with an underscore and no
# descender under it, narrow letters and digits ("11") in monospaced and Kai type, GB beside MB and KB.
MORE_TABLES = [
    (['项目', '容量', '更新于'],
     [['年度总结.xlsx', '7.1 MB', '2022-11-30'], ['release_notes.txt', '211 KB', '2021-07-11'],
      ['培训视频.mp4', '1.6 GB', '2023-10-14'], ['todo_list.md', '9 KB', '2020-01-31']]),
    (['附件', '体积', '创建时间'],
     [['会员名录.xls', '14.1 KB', '2019-11-11'], ['readme_first.txt', '4 KB', '2021-12-01'],
      ['设计草图.psd', '21.7 MB', '2022-08-16'], ['install_all.sh', '116 KB', '2023-11-21']]),
]
# (toolkit, font, size, dark, xft, table): fonts, sizes and grounds the first tables did not have.
MORE_TABLE_WINDOWS = [
    ('tk', 'AR PL UKai CN', 12, False, 'grey', 0), ('tk', 'AR PL UKai CN', 15, True, 'subpixel', 1),
    ('tk', 'Noto Sans Mono CJK SC', 12, False, 'grey', 1), ('tk', 'WenQuanYi Micro Hei', 14, False, 'subpixel', 0),
    ('tk', 'AR PL UMing CN', 13, True, 'grey', 1), ('tk', 'Noto Sans CJK SC', 12, True, 'subpixel', 0),
    ('tk', 'WenQuanYi Zen Hei', 16, False, 'subpixel', 1), ('gtk', 'default', 15, True, 'subpixel', 0),
    ('gtk', 'AR PL UKai CN', 13, True, 'grey', 1), ('gtk', 'WenQuanYi Zen Hei', 14, False, 'subpixel', 0),
    ('gtk', 'Noto Sans Mono CJK SC', 12, False, 'grey', 1), ('gtk', 'default', 14, False, 'grey', 1),
]
LATIN = {
    'tune': ['Tests passed: 1204, failed: 3', 'Coverage: 87% of 5,312 lines', 'The quick brown fox jumps over the lazy dog',
             'Please review the changes before merging.', 'Run make check; then restart the server.',
             'Error: file not found (code 404)'],
    'held': ['Downloaded 23 files, skipped: 7', 'Memory usage: 64% of 16 GB', 'Pack my box with five dozen liquor jugs',
             'Remember to update the version number.', 'Warning: disk almost full (96%)',
             'Connection closed by remote host.'],
}
# Latin lines added to the tune half later, with texts of their own: fi, fl and ll, rn and m side by
# side, a percent sign after digits, in serif and sans type at sizes and grounds the first had not.
MORE_LATIN = ['Your profile was modified on Monday.', 'All files will be filtered first.',
              'Battery full: 100% charged', 'Turn off the modern firewall now', 'Install finished in 12 seconds',
              'Fill in the official form (75%)']
# (font, size, dark, xft, first line): Tk text windows of three of those lines each.
MORE_LATIN_WINDOWS = [
    ('Liberation Serif', 15, True, 'grey', 0), ('Liberation Sans', 12, False, 'subpixel', 2),
    ('DejaVu Sans', 11, True, 'subpixel', 4), ('Liberation Serif', 11, False, 'subpixel', 3),
    ('Liberation Sans', 16, True, 'grey', 1), ('DejaVu Sans', 14, False, 'grey', 5),
]
# More tuned Latin lines, with texts of their own: fi before v and other letters, ff and ffi, ll ending
# words, rn beside m, a percent sign inside brackets after digits, o beside O and l beside i.
LETTERS = ['The fifth filter will refill all six fibres.', 'Staff offices fill quickly (84%) in fall.',
           'Modern turnstiles return a stern alarm.', 'Lolling owls slowly fly off the hill.',
           'Fixed fivefold fine fiddles (37%) at noon.', 'A small shell fell, but its spell was still.',
           'Affix the refined profile to the scroll.', 'Burning corners learn to discern fire.',
           'Solid oval coils hold a lively liquid.']
# (font, size, dark, xft, first line): Tk text windows of three of those lines each, named with a suffix.
LETTERS_WINDOWS = [
    ('Liberation Serif', 16, True, 'grey', 0), ('Liberation Sans', 11, False, 'subpixel', 1),
    ('DejaVu Sans', 12, True, 'subpixel', 2), ('Liberation Serif', 12, False, 'subpixel', 3),
    ('Liberation Sans', 13, True, 'grey', 4), ('DejaVu Sans', 16, True, 'grey', 5),
    ('Liberation Serif', 14, True, 'subpixel', 6), ('Liberation Sans', 15, False, 'grey', 7),
    ('DejaVu Sans', 13, False, 'subpixel', 8), ('Liberation Serif', 16, False, 'grey', 1),
    ('Liberation Sans', 11, True, 'subpixel', 4), ('DejaVu Sans', 12, False, 'subpixel', 6),
]
# And more of them, for the sizes and grounds where those letters were misread: fi before l and v,
# ll and rn inside and at the end of words, digits in brackets.
WORDS = ['Old profiles filed twelve skull drawings.', 'Stern barns hold a dull, null gulf (48%).',
         'Unified rifles fill the spiral furnace.', 'Her mill sold fibrous kernels at will.']
WORDS_WINDOWS = [('Liberation Serif', 16, True, 'grey', 0), ('Liberation Sans', 11, False, 'subpixel', 1),
                 ('DejaVu Sans', 12, True, 'subpixel', 2)]
# And more, with texts of their own, for the letters still misread there: rn beside m, ll ending a
# word, fi at a word's start, li starting a word, o between letters whose capitals look alike.
LETTERS2 = ['Stubborn hornets churned the fern yarn.', 'Seven fiery fixers stroll past a chill knoll.',
            'Fifty fizzy fibers drill a bronze lizard.', 'Lilac linen limits the frozen ozone swell.',
            'Adorned journals spill a cozy thorny quill.', 'Eternal barnacles dwell in woven kernels.',
            'A fiver buys limes for the topaz grill.', 'Lithe lizards thrill the burnt cornfield.',
            'Fixed fiords govern a droll atoll.']
# (font, size, dark, xft, first line): three lines each, the first line's number in the name.
LETTERS2_WINDOWS = [
    ('Liberation Serif', 16, True, 'grey', 0), ('Liberation Serif', 16, True, 'grey', 3),
    ('Liberation Serif', 16, True, 'grey', 6), ('Liberation Sans', 11, False, 'subpixel', 1),
    ('Liberation Sans', 11, False, 'subpixel', 4), ('Liberation Sans', 11, False, 'subpixel', 7),
    ('DejaVu Sans', 12, True, 'subpixel', 2), ('DejaVu Sans', 12, True, 'subpixel', 5),
    ('DejaVu Sans', 12, True, 'subpixel', 8), ('Liberation Serif', 14, False, 'grey', 2),
    ('Liberation Sans', 13, True, 'grey', 0), ('DejaVu Sans', 15, False, 'subpixel', 1),
]
# And fi before v and w at a word's start, in the sizes where it was misread.
LETTERS2_FI = ['Two fives and a fiver fit the fig tin.', 'Fiery fibres fix a vivid fiord view.',
               'Fivefold fixes give swift fiscal wins.']
LETTERS2_FI_WINDOWS = [('DejaVu Sans', 12, True, 'subpixel', 0), ('Liberation Sans', 11, False, 'subpixel', 0)]
# Chinese texts added to the tune half later, with texts of their own: 件 and 量 among characters of
# a similar frame, dates with two-digit days, sizes in G, MB and KB, file names with x, n and fi.
MORE_CJK_PROSE = ['寄件人：陈静，附件共 3 个', '流量剩余 12.6G，本月用量已达 80%。', '活动时间为10月28日至12月31日。',
                  '更新于 2024-07-15 18:06，共 4 个文件', '收件箱有 23 封新邮件，容量 4.8G', '请于9月16日前确认数量和重量。',
                  '软件版本 5.1 发布日期 2023-09-27', '条件满足后，将在12月14日自动续费。']
MORE_CJK_TABLES = [
    (['附件名', '数量', '更新日期'],
     [['配件清单.xlsx', '2.7 MB', '2025-01-19'], ['客户反馈.docx', '48 KB', '2024-10-26'],
      ['年会幻灯片.pptx', '27.4 MB', '2024-12-08'], ['new_profile.txt', '6 KB', '2025-02-13']]),
    (['软件', '流量', '日期'],
     [['邮件备份.zip', '3.9 GB', '2023-08-17'], ['filter_config.json', '15 KB', '2024-03-05'],
      ['noise_report.xlsx', '96 KB', '2022-09-24'], ['工作量统计.csv', '11.2 MB', '2021-06-10']]),
]
MORE_CJK_TERMINAL = ['$ du -sh 附件', '4.6G    附件', '$ ls 软件/', 'nginx_10.tgz  7.2G']
# (toolkit, font, kind, size, dark, xft, first line or table): named with a -cjk suffix.
MORE_CJK_WINDOWS = [
    ('tk', 'AR PL UMing CN', 'text', 12, False, 'subpixel', 0), ('tk', 'WenQuanYi Zen Hei', 'text', 13, True, 'grey', 2),
    ('tk', 'Noto Serif CJK SC', 'text', 11, False, 'grey', 4), ('tk', 'AR PL UKai CN', 'text', 14, False, 'subpixel', 6),
    ('tk', 'Noto Sans CJK SC', 'text', 15, True, 'subpixel', 1), ('tk', 'WenQuanYi Micro Hei', 'text', 12, False, 'grey', 3),
    ('gtk', 'AR PL UMing CN', 'text', 12, True, 'grey', 5), ('gtk', 'Noto Serif CJK SC', 'text', 11, False, 'subpixel', 7),
    ('gtk', 'WenQuanYi Zen Hei', 'text', 14, False, 'grey', 0), ('tk', 'WenQuanYi Zen Hei', 'table', 15, False, 'subpixel', 0),
    ('gtk', 'WenQuanYi Zen Hei', 'table', 15, False, 'subpixel', 1), ('gtk', 'Noto Serif CJK SC', 'table', 13, False, 'subpixel', 1),
    ('xterm', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 'terminal', 16, False, 'subpixel', 0),
    ('xterm', 'DejaVu Sans Mono+WenQuanYi Zen Hei Mono', 'terminal', 13, True, 'grey', 0),
]
# Lines added to the tune half later, with texts of their own: times, a percent sign before Chinese
# punctuation, Chinese quotes, ellipses, parentheses after Chinese and Latin sentences among Chinese.
MORE_PUNCT = ['同步进度 73%。剩余 4 个文件', '提醒：每天 07:15 起床，08:30 出门', '他说“明天见”，然后离开了。',
              '正在扫描磁盘…', 'Update installed successfully.', '相册 (17) 与收藏 (205)',
              '列车 16:48 发车，请提前检票。', '内存占用 28%，建议关闭部分程序。', '“文档”文件夹已满 91%。',
              'The meeting starts at 13:20.', '评论 (36) 条，点赞 1,208 次', '处理中，请稍候…',
              '湿度 64%，空气质量良好。', '午休时间 12:00 至 13:30', 'Press any key to continue.',
              '点击“导入”选择照片…']
MORE_PUNCT_LIST = ['音乐 (58)', '收藏夹 (9)', '上传中…', '已用 45%。', '闹钟 06:50', '“常用”标签',
                   '草稿箱 (3)', '同步…']
MORE_PUNCT_TABLE = (['任务', '进度', '时间'],
                    [['导出图片…', '42%', '10:05'], ['“周报”归档', '100%', '17:45'],
                     ['清理缓存 (2)', '9%', '08:20'], ['sync_photos', '67%', '23:59']])
MORE_TERMINAL = ['$ du -sh 文档', '4.8K    文档', '$ df -h /', '已用 37%，可用 52G。']
# (toolkit, kind, font, size, dark, xft, first line): named with a "punct" ending after the Xft mode.
MORE_PUNCT_WINDOWS = [
    ('tk', 'text', 'AR PL UMing CN', 14, False, 'subpixel', 0), ('tk', 'text', 'AR PL UMing CN', 12, True, 'grey', 4),
    ('tk', 'text', 'WenQuanYi Zen Hei', 11, False, 'grey', 8), ('tk', 'text', 'WenQuanYi Micro Hei', 13, True, 'subpixel', 12),
    ('tk', 'text', 'AR PL UKai CN', 14, False, 'grey', 2), ('tk', 'text', 'Noto Serif CJK SC', 15, True, 'grey', 6),
    ('tk', 'text', 'Noto Sans CJK SC', 16, False, 'subpixel', 10),
    ('tk', 'list', 'AR PL UMing CN', 14, True, 'subpixel', 0), ('tk', 'list', 'WenQuanYi Zen Hei', 15, False, 'grey', 3),
    ('tk', 'list', 'AR PL UKai CN', 12, False, 'subpixel', 5),
    ('gtk', 'text', 'AR PL UMing CN', 12, False, 'grey', 1), ('gtk', 'text', 'WenQuanYi Zen Hei', 15, True, 'subpixel', 5),
    ('gtk', 'text', 'Noto Serif CJK SC', 13, False, 'subpixel', 9), ('gtk', 'text', 'AR PL UKai CN', 16, True, 'grey', 13),
    ('gtk', 'text', 'WenQuanYi Micro Hei', 11, False, 'grey', 7),
    ('gtk', 'text', 'WenQuanYi Zen Hei', 11, False, 'subpixel', 12), ('gtk', 'text', 'WenQuanYi Micro Hei', 13, True, 'grey', 0),
    ('gtk', 'table', 'WenQuanYi Zen Hei', 15, True, 'grey', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+WenQuanYi Zen Hei Mono', 14, False, 'grey', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 16, True, 'subpixel', 0),
]
# Lines added to the tune half later, with texts of their own: percentages in parentheses in Latin
# and Chinese text, ellipses after Chinese in lists, sizes set apart from Chinese names in a
# terminal, and short Latin words after Chinese lines.
MORE_PUNCT2_LATIN = ['Disk quota reached (69%) this week.', 'Paused the upload at (36%) again.',
                     'Hits (90%) and misses (10%) logged.', 'Battery (86%) and storage (59%) fine.',
                     'Saved the draft (16%), then quit.', 'Tests passed (99%) on the new host.']
MORE_PUNCT2 = ['磁盘占用 (69%)，请清理…', '正在载入相片…', '电量剩余 (36%)，即将关机', '导出进度 (86%)…',
               'OK 键确认，Esc 键取消', '稍后再试…', '同步成功率 (96%)。', '搜索联系人…']
MORE_PUNCT2_LIST = ['正在连接…', '另存为…', '加载更多…', '导入相册…', '打开方式…', '请稍等…', '查找下一个…']
MORE_PUNCT2_TABLE = (['操作', '状态', '进度'],
                     [['另存为…', '等待中…', '(6%)'], ['导入相册…', '进行中…', '(39%)'],
                      ['查找下一个…', '完成', '(100%)'], ['清空回收站…', '暂停…', '(96%)']])
MORE_PUNCT2_TERMINALS = [['$ du -sh 影片', '9.6G    影片', '$ du -sh 录音', '312M    录音', '$ du -sh 笔记',
                          '48K     笔记'],
                         ['$ du -sh 福利', '1.7G    福利', '$ du -sh 设计', '820M    设计', '$ du -sh 游戏',
                          '15G     游戏']]
# (toolkit, kind, font, size, dark, xft, first line): named with a "punct2" ending after the Xft mode.
MORE_PUNCT2_WINDOWS = [
    ('tk', 'latin', 'Liberation Sans', 13, False, 'grey', 0), ('tk', 'latin', 'DejaVu Sans', 11, True, 'subpixel', 2),
    ('tk', 'latin', 'Liberation Serif', 14, False, 'subpixel', 4), ('tk', 'latin', 'Noto Sans CJK SC', 12, True, 'grey', 1),
    ('tk', 'latin', 'Liberation Serif', 16, True, 'grey', 3), ('tk', 'latin', 'DejaVu Sans', 15, False, 'grey', 5),
    ('tk', 'text', 'AR PL UMing CN', 13, False, 'grey', 0), ('tk', 'text', 'WenQuanYi Zen Hei', 14, True, 'subpixel', 4),
    ('tk', 'list', 'AR PL UMing CN', 12, False, 'grey', 0), ('tk', 'list', 'WenQuanYi Zen Hei', 13, True, 'subpixel', 2),
    ('gtk', 'text', 'AR PL UMing CN', 12, False, 'subpixel', 2), ('gtk', 'text', 'AR PL UMing CN', 12, True, 'subpixel', 5),
    ('gtk', 'text', 'WenQuanYi Zen Hei', 13, False, 'grey', 1),
    ('gtk', 'table', 'WenQuanYi Zen Hei', 14, False, 'subpixel', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 14, False, 'grey', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 17, True, 'subpixel', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+WenQuanYi Zen Hei Mono', 15, True, 'subpixel', 0),
    ('gtk', 'text', 'AR PL UMing CN', 12, True, 'grey', 0), ('gtk', 'text', 'AR PL UMing CN', 13, True, 'grey', 6),
    ('gtk', 'table', 'WenQuanYi Zen Hei', 12, True, 'grey', 0),
    ('gtk', 'list', 'AR PL UMing CN', 12, True, 'grey', 0), ('gtk', 'list', 'AR PL UMing CN', 13, True, 'grey', 3),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 16, True, 'grey', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 15, False, 'subpixel', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 18, True, 'grey', 0),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 16, False, 'grey', 1),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 14, True, 'subpixel', 1),
    ('xterm', 'terminal', 'DejaVu Sans Mono+Noto Sans Mono CJK SC', 17, False, 'grey', 1),
]
# More tuned lines, with texts of their own, for DejaVu Sans at the sizes, grounds and Xft modes where
# fi touches the next letter: fi, fl, ff, ffi and ft at a word's start, inside words and after capitals.
FONTS3_LATIN = ['Fifteen fiddlers confirm the fiscal profit.', 'Define a fifty filter for the affinity field.',
                'Classified profiles fit the final suffix.', 'Efficient staff refill the office coffee.',
                'Fivefold fivers fixed the fiery finch.', 'Unfit fiends defiled the fjords at first light.',
                'Refined fillets fizz in the traffic fiasco.', 'Firm fibres outfit the benefit fund.',
                'Swift rafts drift after the fifth flight.', 'Sort 31 filenames by their fifth letter.',
                'Nine fine fillies fled the misty field.', 'A fiver bought filmy fabric for Fiona.',
                'Old filmstrips fit a fickle viewer.', 'Fivers and tenners filled the jar.',
                'Pacific filings show fivefold gains.', 'Tom had fivers; Jo refiled the forms.',
                'Sam won fivefold, then defiled it.', 'We paid in fivers at the oilfield.',
                'Kim kept two fivers and a fig.', 'Zoe saw fivefold rises in profiles.',
                'Rob swapped fivers for fifty figs.']
# Tk drew these the same in both Xft modes, pixel for pixel: subpixel alone.
FONTS3_LATIN_WINDOWS = [('DejaVu Sans', size, dark, 'subpixel', first) for size in (11, 12, 13)
                        for dark in (True, False) for first in (0, 3, 6)] + [
    ('DejaVu Sans', 12, True, 'subpixel', 9), ('DejaVu Sans', 12, True, 'subpixel', 12),
    ('DejaVu Sans', 12, False, 'subpixel', 9), ('DejaVu Sans', 12, False, 'subpixel', 12),
    ('DejaVu Sans', 11, True, 'subpixel', 9), ('DejaVu Sans', 13, False, 'subpixel', 12),
    ('DejaVu Sans', 12, True, 'subpixel', 15), ('DejaVu Sans', 12, True, 'subpixel', 18),
    ('DejaVu Sans', 12, False, 'subpixel', 15), ('DejaVu Sans', 12, False, 'subpixel', 18),
    ('DejaVu Sans', 11, True, 'subpixel', 18), ('DejaVu Sans', 13, True, 'subpixel', 15)]
# More tuned Latin lines, with texts of their own, for fi run together where the i's dot touches its
# stem and the f's hook: fi words after a count or a wide gap, where the engine reads the pair as one
# letter.
FI_AFTER_COUNTS = ['Printed 14 figures, lost: 2', 'Saved 36 fields, skipped: 5', 'Add the fifth fig to my basket',
                   'Sent 7 finals and fixed 19 fiddles', 'Keep my list with fine fiber ropes',
                   'Copied 58 filters, failed: 1', 'Pick my cup with fifty fizzy drinks', 'Found 41 fibres, kept: 9',
                   'Wrap my jar with fitted film covers']
FI_AFTER_COUNTS_WINDOWS = [('DejaVu Sans', size, dark, 'subpixel', first)
                           for size, dark in [(12, True), (12, False), (11, True), (13, True)] for first in (0, 3, 6)]
# Held-out Latin lines written after the fi rule above, with texts of their own, to measure it on:
# fi words after counts and at the start of words, beside prose without them.
FI_HELD = ['Uploaded 62 files, retried: 4', 'Five firms signed the final offer', 'Verified 17 fixtures today',
           'Sort my notes with fitting labels', 'Old firmware fixed 3 printer faults', 'The fine print was very small']
FI_HELD_WINDOWS = [('DejaVu Sans', 12, True, 'subpixel', 0), ('DejaVu Sans', 12, False, 'grey', 2),
                   ('DejaVu Sans', 13, True, 'subpixel', 4)]
# Chinese lines with percentages in parentheses in the bitmap sizes of the Ming and Kai faces, beside
# lines without them. Made as held-out windows after the rule reading a number's marks from a bitmap
# face's glyphs was written; two of its refinements came from them (a bracket read as a third
# reading, the space before a bracket), so they moved to the tune half, and the held-out windows
# below, with texts of their own, measure the finished rule.
PERCENT_TUNE = ['内存占用 (74%)，建议关闭部分程序', '上传进度 (52%)…', '识别准确率 (98%)。', '已完成 3 项，共 8 项',
                '剩余空间 (17%)，请及时备份', '压缩比例 (45%)，文件已保存', '信号强度 (63%)，连接稳定']
PERCENT_TUNE_WINDOWS = [('gtk', 'AR PL UMing CN', 12, False, 'subpixel', 0),
                        ('gtk', 'AR PL UMing CN', 12, True, 'grey', 3),
                        ('tk', 'AR PL UMing CN', 12, False, 'grey', 1),
                        ('tk', 'AR PL UMing CN', 14, True, 'subpixel', 4),
                        ('gtk', 'AR PL UKai CN', 12, False, 'grey', 2),
                        ('tk', 'AR PL UKai CN', 14, False, 'subpixel', 5)]
PERCENT_HELD = ['电池健康度 (88%)，无需更换', '同步队列 (21%)…', '打印进度 (67%)，请勿关闭', '共 5 个附件',
                '存储占用 (93%)。', '翻译完成度 (40%)，继续处理中']
PERCENT_HELD_WINDOWS = [('gtk', 'AR PL UMing CN', 12, False, 'grey', 0),
                        ('gtk', 'AR PL UMing CN', 14, True, 'subpixel', 2),
                        ('tk', 'AR PL UMing CN', 12, True, 'subpixel', 4),
                        ('tk', 'AR PL UMing CN', 14, False, 'grey', 1),
                        ('gtk', 'AR PL UKai CN', 14, True, 'grey', 3)]
# Terminal lines with tabs between columns, Chinese and Latin runs on both sides of them.
FONTS3_TERMINALS = [['$ cat 须知.txt', '请在周五前交回表格，谢谢。', '$ du -sh 音乐', '7.4G\t音乐'],
                    ['$ wc -l 名单', '共有三百人报名参加。', '$ wc -l 日志', '418\t日志'],
                    ['$ head -1 账单', '房租\t2,400 元', '$ du -sh 草稿', '96K\t草稿'],
                    ['$ cut -f1 记录', '已完成的任务：九项。', '$ du -sh 照片', '3.1G\t照片'],
                    ['$ du -sh 下载', '52M\t下载', '$ echo 结束', '结束'],
                    ['$ cat 通知.txt', '明天停电，请提前保存文件。', '$ du -sh 电影', '8.6G\t电影'],
                    ['$ cat 菜单', '早餐：粥，包子，豆浆', '$ du -sh 文档', '1.9G\t文档'],
                    ['$ du -sh 桌面', '640K\t桌面', '$ du -sh 图书', '2.7G\t图书'],
                    ['$ cat 提示', '磁盘将满，请清理空间。', '$ du -sh 备份', '5.8G\t备份']]
FONTS3_TERMINAL_WINDOWS = [(latin + '+' + cjk, size, dark, xft, first)
                           for latin, cjk in [('DejaVu Sans Mono', 'Noto Sans Mono CJK SC'),
                                              ('DejaVu Sans Mono', 'WenQuanYi Zen Hei Mono')]
                           for size, dark, xft, first in [(16, True, 'grey', 0), (16, False, 'subpixel', 1),
                                                          (14, True, 'subpixel', 2), (15, False, 'grey', 3),
                                                          (17, True, 'grey', 4), (18, False, 'grey', 0),
                                                          (16, True, 'subpixel', 3), (15, True, 'grey', 1)]] + [
    ('DejaVu Sans Mono+Noto Sans Mono CJK SC', size, True, xft, first)
    for size, xft, first in [(16, 'grey', 5), (16, 'grey', 6), (16, 'grey', 7), (16, 'grey', 8), (16, 'subpixel', 5),
                             (15, 'grey', 8), (17, 'grey', 6)]] + [
    ('DejaVu Sans Mono+WenQuanYi Zen Hei Mono', 16, True, 'grey', 5)]
TERMINAL_CJK = {
    'tune': ['$ ls 下载/', '报告.pdf  照片_01.jpg  notes.txt', '$ git commit -m "修复登录问题"', '[main 3f2a1c9] 修复登录问题'],
    'held': ['$ cat 说明.txt', '安装完成，请重新启动终端。', '$ du -sh 视频', '2.3G    视频'],
}

CHINESE_FONTS = ['Noto Sans CJK SC', 'Noto Serif CJK SC', 'Noto Sans Mono CJK SC', 'WenQuanYi Zen Hei',
                 'WenQuanYi Micro Hei', 'AR PL UMing CN', 'AR PL UKai CN']
LATIN_FONTS = ['DejaVu Sans', 'Liberation Sans', 'Liberation Serif', 'Noto Sans CJK SC']
XFT = {'subpixel': {'rgba': 'rgb', 'hintstyle': 'hintslight'}, 'grey': {'rgba': 'none', 'hintstyle': 'hintfull'}}
LIGHT = ('#ffffff', '#1e1e1e')
DARK = ('#1e2024', '#e0e0e0')


def lines_of(pool, start, count):
    return [pool[(start + i) % len(pool)] for i in range(count)]


def windows():
    """Every window of both halves: (name, half, toolkit, font, kind, size, dark, xft, lines or table)."""
    out = []
    for h, half in enumerate(['tune', 'held']):
        n = 0

        def add(toolkit, font, kind, content):
            nonlocal n
            # Sizes, grounds and Xft modes spread over each half and differ between the halves.
            size = 11 + (n * 5 + h * 3) % 6
            dark = (n + h) % 2 == 1
            xft = 'subpixel' if (n // 2 + h) % 2 == 0 else 'grey'
            name = f'{half}-{toolkit}-{kind}-{font.replace(" ", "").replace("+", "_")}-{size}px-{"dark" if dark else "light"}-{xft}'
            out.append((name, half, toolkit, font, kind, size, dark, xft, content))
            n += 1

        for i, font in enumerate(CHINESE_FONTS):
            add('tk', font, 'text', lines_of(PROSE[half], i * 3, 4))
        for i, font in enumerate(CHINESE_FONTS):
            if i % 2 == h:
                add('tk', font, 'list', lines_of(LIST[half], i * 2, 5))
            else:
                add('tk', font, 'table', TABLE[half])
        for i, font in enumerate(LATIN_FONTS):
            add('tk', font, 'latin', lines_of(LATIN[half], i * 2, 3))
        for i, font in enumerate(['', 'WenQuanYi Micro Hei', 'AR PL UMing CN', 'Noto Serif CJK SC']):
            add('gtk', font or 'default', 'text', lines_of(PROSE[half], i * 2 + 1, 4))
        for i, font in enumerate(['', 'WenQuanYi Zen Hei', 'AR PL UKai CN']):
            add('gtk', font or 'default', 'table', TABLE[half])
        add('gtk', 'default', 'latin', lines_of(LATIN[half], 1, 4))
        for i, font in enumerate(['DejaVu Sans Mono', 'Liberation Mono']):
            add('xterm', font, 'latin', lines_of(LATIN[half], i * 3, 3))
        for cjk in ['Noto Sans Mono CJK SC', 'WenQuanYi Zen Hei Mono']:
            add('xterm', 'DejaVu Sans Mono+' + cjk, 'terminal', TERMINAL_CJK[half])
    for toolkit, font, size, dark, xft, table in MORE_TABLE_WINDOWS:
        name = (f'tune-{toolkit}-table-{font.replace(" ", "")}-{size}px-{"dark" if dark else "light"}-{xft}')
        out.append((name, 'tune', toolkit, font, 'table', size, dark, xft, MORE_TABLES[table]))
    for font, size, dark, xft, first in MORE_LATIN_WINDOWS:
        name = f'tune-tk-latin-{font.replace(" ", "")}-{size}px-{"dark" if dark else "light"}-{xft}'
        out.append((name, 'tune', 'tk', font, 'latin', size, dark, xft, lines_of(MORE_LATIN, first, 3)))
    for font, size, dark, xft, first in LETTERS_WINDOWS:
        name = f'tune-tk-latin-{font.replace(" ", "")}-{size}px-{"dark" if dark else "light"}-{xft}-letters'
        out.append((name, 'tune', 'tk', font, 'latin', size, dark, xft, lines_of(LETTERS, first, 3)))
    for font, size, dark, xft, first in WORDS_WINDOWS:
        name = f'tune-tk-latin-{font.replace(" ", "")}-{size}px-{"dark" if dark else "light"}-{xft}-words'
        out.append((name, 'tune', 'tk', font, 'latin', size, dark, xft, lines_of(WORDS, first, 3)))
    for texts, listed, tag in [(LETTERS2, LETTERS2_WINDOWS, ''), (LETTERS2_FI, LETTERS2_FI_WINDOWS, 'fi')]:
        for font, size, dark, xft, first in listed:
            name = (f'tune-tk-latin-{font.replace(" ", "")}-{size}px-{"dark" if dark else "light"}-{xft}-'
                    f'{tag}{first}-letters2')
            out.append((name, 'tune', 'tk', font, 'latin', size, dark, xft, lines_of(texts, first, 3)))
    for toolkit, font, kind, size, dark, xft, first in MORE_CJK_WINDOWS:
        name = (f'tune-{toolkit}-{kind}-{font.replace(" ", "").replace("+", "_")}-{size}px-'
                f'{"dark" if dark else "light"}-{xft}-cjk')
        content = {'text': lambda: lines_of(MORE_CJK_PROSE, first, 4), 'table': lambda: MORE_CJK_TABLES[first],
                   'terminal': lambda: MORE_CJK_TERMINAL}[kind]()
        out.append((name, 'tune', toolkit, font, kind, size, dark, xft, content))
    for toolkit, kind, font, size, dark, xft, first in MORE_PUNCT_WINDOWS:
        name = (f'tune-{toolkit}-{kind}-{font.replace(" ", "").replace("+", "_")}-{size}px-'
                f'{"dark" if dark else "light"}-{xft}-punct')
        content = {'text': lines_of(MORE_PUNCT, first, 4), 'list': lines_of(MORE_PUNCT_LIST, first, 5),
                   'table': MORE_PUNCT_TABLE, 'terminal': MORE_TERMINAL}[kind]
        out.append((name, 'tune', toolkit, font, kind, size, dark, xft, content))
    for toolkit, kind, font, size, dark, xft, first in MORE_PUNCT2_WINDOWS:
        name = (f'tune-{toolkit}-{kind}-{font.replace(" ", "").replace("+", "_")}-{size}px-'
                f'{"dark" if dark else "light"}-{xft}-punct2')
        content = {'latin': lines_of(MORE_PUNCT2_LATIN, first, 3), 'text': lines_of(MORE_PUNCT2, first, 4),
                   'list': lines_of(MORE_PUNCT2_LIST, first, 5), 'table': MORE_PUNCT2_TABLE,
                   'terminal': MORE_PUNCT2_TERMINALS[first % 2]}[kind]
        out.append((name, 'tune', toolkit, font, kind, size, dark, xft, content))
    for half, texts, listed, tag in [('tune', FONTS3_LATIN, FONTS3_LATIN_WINDOWS, 'fonts3'),
                                     ('tune', FI_AFTER_COUNTS, FI_AFTER_COUNTS_WINDOWS, 'counts'),
                                     ('held', FI_HELD, FI_HELD_WINDOWS, 'fi')]:
        for font, size, dark, xft, first in listed:
            name = f'{half}-tk-latin-{font.replace(" ", "")}-{size}px-{"dark" if dark else "light"}-{xft}-{first}-{tag}'
            out.append((name, half, 'tk', font, 'latin', size, dark, xft, lines_of(texts, first, 3)))
    for half, texts, listed in [('tune', PERCENT_TUNE, PERCENT_TUNE_WINDOWS), ('held', PERCENT_HELD, PERCENT_HELD_WINDOWS)]:
        for toolkit, font, size, dark, xft, first in listed:
            name = (f'{half}-{toolkit}-text-{font.replace(" ", "")}-{size}px-{"dark" if dark else "light"}-{xft}-'
                    f'{first}-percent')
            out.append((name, half, toolkit, font, 'text', size, dark, xft, lines_of(texts, first, 4)))
    for font, size, dark, xft, first in FONTS3_TERMINAL_WINDOWS:
        name = (f'tune-xterm-terminal-{font.replace(" ", "").replace("+", "_")}-{size}px-'
                f'{"dark" if dark else "light"}-{xft}-{first}-fonts3')
        out.append((name, 'tune', 'xterm', font, 'terminal', size, dark, xft, FONTS3_TERMINALS[first]))
    return out


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def shown_window(title, timeout=90):
    end = time.time() + timeout
    while time.time() < end:
        found = run(['xdotool', 'search', '--onlyvisible', '--name', f'^{title}$']).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def settled_grab(window, path, timeout=30):
    """The window's pixels once two grabs in a row agree: the program has drawn its text."""
    end = time.time() + timeout
    previous = None
    while time.time() < end:
        if run(['import', '-window', window, 'rgb:' + path + '.raw']).returncode == 0:
            with open(path + '.raw', 'rb') as f:
                now = f.read()
            if previous is not None and now == previous and len(set(now[:3 * 64])) >= 1:
                os.remove(path + '.raw')
                return run(['import', '-window', window, path]).returncode == 0
            previous = now
        time.sleep(0.15)
    return False


def tcl_quote(text):
    return '{' + text.replace('\\', '\\\\').replace('{', '\\{').replace('}', '\\}') + '}'


def tk_script(title, font, kind, size, dark, content):
    ground, ink = DARK if dark else LIGHT
    f = '{' + tcl_quote(font) + f' -{size}' + '}'
    s = [f'wm title . {title}', 'wm geometry . +20+20', f'. configure -background {ground}',
         'ttk::style theme use default']
    if kind in ('text', 'latin'):
        width = max(len(line) for line in content) * (1 if kind == 'latin' else 2) + 2
        s.append(f'text .t -font {f} -background {ground} -foreground {ink} -relief flat -highlightthickness 0 '
                 f'-borderwidth 0 -wrap none -width {width} -height {len(content)} -padx 8 -pady 6 '
                 f'-insertwidth 0 -spacing1 {size // 3} -spacing3 {size // 3}')
        s.append('.t insert end ' + tcl_quote('\n'.join(content)))
        s.append('.t configure -state disabled')
        s.append('pack .t')
    elif kind == 'list':
        s.append(f'listbox .l -font {f} -background {ground} -foreground {ink} -relief flat -highlightthickness 0 '
                 f'-borderwidth 0 -activestyle none -height {len(content)} -width 16')
        s.append('.l insert end ' + ' '.join(tcl_quote(x) for x in content))
        s.append('pack .l -padx 10 -pady 8')
    else:
        headers, rows = content
        s.append(f'ttk::style configure Treeview -font {f} -rowheight {size * 2} -background {ground} '
                 f'-fieldbackground {ground} -foreground {ink}')
        s.append(f'ttk::style configure Treeview.Heading -font {f} -background {ground} -foreground {ink}')
        s.append(f'ttk::treeview .t -columns {{a b c}} -show headings -height {len(rows)}')
        widths = [14 * size, 7 * size, 8 * size]
        for c, (col, head) in enumerate(zip('abc', headers)):
            s.append(f'.t heading {col} -text {tcl_quote(head)} -anchor w')
            s.append(f'.t column {col} -width {widths[c]} -anchor w')
        for row in rows:
            s.append('.t insert {} end -values [list ' + ' '.join(tcl_quote(x) for x in row) + ']')
        s.append('pack .t -padx 10 -pady 8')
    return '\n'.join(s) + '\n'


def truth_of(kind, content):
    if kind == 'table':
        headers, rows = content
        return '\n'.join(' '.join(r) for r in [headers] + rows)
    return '\n'.join(content)


def show(window, tmp):
    name, half, toolkit, font, kind, size, dark, xft, content = window
    title = 'korvane-' + name
    env = dict(os.environ, LC_ALL='C.UTF-8', NO_AT_BRIDGE='1', PANGO_LANGUAGE='zh-cn')
    x = XFT[xft]
    run(['xrdb', '-merge'], input=f'Xft.antialias: 1\nXft.hinting: 1\nXft.rgba: {x["rgba"]}\n'
        f'Xft.hintstyle: {x["hintstyle"]}\nXft.lcdfilter: lcddefault\nXft.dpi: 96\n')
    truth = truth_of(kind, content)
    if toolkit == 'tk':
        script = os.path.join(tmp, 'window.tcl')
        with open(script, 'w', encoding='utf-8') as f:
            f.write(tk_script(title, font, kind, size, dark, content))
        args = ['wish', script]
    elif toolkit == 'gtk':
        config = os.path.join(tmp, 'config')
        os.makedirs(os.path.join(config, 'gtk-3.0'), exist_ok=True)
        with open(os.path.join(config, 'gtk-3.0', 'settings.ini'), 'w') as f:
            f.write('[Settings]\ngtk-xft-antialias=1\ngtk-xft-hinting=1\n'
                    f'gtk-xft-hintstyle={x["hintstyle"]}\ngtk-xft-rgba={x["rgba"]}\n'
                    f'gtk-application-prefer-dark-theme={"true" if dark else "false"}\n'
                    + (f'gtk-font-name={font} {size}px\n' if font != 'default' else ''))
        env['XDG_CONFIG_HOME'] = config
        if dark:
            env['GTK_THEME'] = 'Adwaita:dark'
        if kind == 'table':
            headers, rows = content
            args = ['zenity', '--list', f'--title={title}', '--width=520', '--height=260']
            args += [f'--column={h}' for h in headers] + [c for r in rows for c in r]
            # The dialog's own texts: its prompt and buttons.
            truth = 'Select items from the list below.\n' + truth + '\nCancel OK'
        else:
            path = os.path.join(tmp, 'text.txt')
            with open(path, 'w', encoding='utf-8') as f:
                f.write('\n'.join(content))
            args = ['zenity', '--text-info', f'--title={title}', f'--filename={path}', '--width=560',
                    '--height=240']
            if font != 'default':
                args.append(f'--font={font} {size}px')
            truth += '\nCancel OK'
    else:
        latin, _, cjk = font.partition('+')
        ground, ink = DARK if dark else LIGHT
        body = '\\n'.join(line.replace('\\', '\\\\').replace("'", "'\\''").replace('%', '%%') for line in content)
        args = ['xterm', '-title', title, '-fa', latin, '-fs', str(size * 3 // 4), '-bg', ground, '-fg', ink,
                '-geometry', f'{max(len(l) for l in content) * 2 + 2}x{len(content) + 1}+20+20', '+sb']
        if cjk:
            args += ['-fd', cjk]
        # A tab shows as blanks up to the next stop.
        truth = truth.expandtabs()
        # The cursor hidden: a box is no character.
        args += ['-e', 'sh', '-c', f"printf '\\033[?25l{body}'; exec sleep 600"]
    program = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window_id = shown_window(title)
        if window_id is None:
            return None
        run(['xdotool', 'mousemove', '1599', '999'])
        png = os.path.join(sys.argv[1], name + '.png')
        if not settled_grab(window_id, png):
            return None
        return truth
    finally:
        program.kill()
        program.wait()


def main():
    out = sys.argv[1]
    only = sys.argv[2] if len(sys.argv) > 2 else ''
    os.makedirs(out, exist_ok=True)
    # Windows shown again (a filter given) replace their rows; the others keep theirs.
    index_path = os.path.join(out, 'index.tsv')
    index = []
    if only and os.path.exists(index_path):
        with open(index_path, encoding='utf-8') as f:
            index = [row for row in f.read().split('\n') if row and only not in row.split('\t')[0]]
    with tempfile.TemporaryDirectory() as tmp:
        for window in windows():
            if only not in window[0]:
                continue
            truth = show(window, tmp)
            if truth is None:
                print('not shown: ' + window[0], file=sys.stderr)
                continue
            with open(os.path.join(out, window[0] + '.txt'), 'w', encoding='utf-8') as f:
                f.write(truth)
            name, half, toolkit, font = window[:4]
            index.append(f'{name}\t{half}\t{toolkit}\t{font}')
    with open(index_path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(sorted(index)) + '\n')


if __name__ == '__main__':
    main()
