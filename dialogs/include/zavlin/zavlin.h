/// @file
/// The whole toolkit in one include: the application and its windows, layout, every control,
/// the message box, colours, the key codes and the text helpers.
#pragma once

#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/event.h>
#include <zavlin/components/input_event.h>
#include <zavlin/components/rect.h>
#include <zavlin/components/share_lengths.h>
#include <zavlin/components/utf8.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/combo_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/form.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/layout.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/controls/panel.h>
#include <zavlin/controls/progress_bar.h>
#include <zavlin/controls/radio_group.h>
#include <zavlin/controls/status_bar.h>
#include <zavlin/controls/table.h>
#include <zavlin/controls/text_editor.h>
#include <zavlin/controls/text_view.h>
#include <zavlin/controls/tree_view.h>
#include <zavlin/dialogs/message_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/colors.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>
