/* gtk_yardstick_probe: what a start costs a program on a common toolkit, as a process of its own for the
 * start-up benchmark. A GTK 3 window of the main window's size with a menu bar, a label and a drawing
 * area; once the frame that ran the drawing area's first draw is finished and the server has it, the
 * probe writes the monotonic clock (nanoseconds, 8 bytes) to the file descriptor given as its argument
 * and ends at once. Built only where the GTK 3 development files are installed. */
#include <gtk/gtk.h>

#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int report_fd = -1;
static gboolean drawn = FALSE;

static gboolean on_draw(GtkWidget* area, cairo_t* cr, gpointer unused) {
    const int w = gtk_widget_get_allocated_width(area);
    const int h = gtk_widget_get_allocated_height(area);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 0, h / 2.0);
    cairo_line_to(cr, w, h / 2.0);
    cairo_stroke(cr);
    drawn = TRUE;
    return FALSE;
}

/* The frame clock's paint phase ends here, after the window's picture went to the server. */
static void on_after_paint(GdkFrameClock* clock, gpointer window) {
    if (!drawn)
        return;
    gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(window)));
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    _exit(write(report_fd, &ns, sizeof ns) == sizeof ns ? 0 : 3);
}

static void on_realize(GtkWidget* window, gpointer unused) {
    g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(on_after_paint), window);
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    report_fd = atoi(argv[1]);
    int gtk_argc = 1;
    if (!gtk_init_check(&gtk_argc, &argv))
        return 2;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Yardstick");
    gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
    g_signal_connect(window, "realize", G_CALLBACK(on_realize), NULL);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* menu_bar = gtk_menu_bar_new();
    static const char* const menus[] = {"_File", "_Options", "_Window", "_About"};
    for (size_t i = 0; i < sizeof menus / sizeof menus[0]; ++i) {
        GtkWidget* item = gtk_menu_item_new_with_mnemonic(menus[i]);
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label("Item"));
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), item);
    }
    GtkWidget* label = gtk_label_new("Line sensor");
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "draw", G_CALLBACK(on_draw), NULL);
    gtk_box_pack_start(GTK_BOX(box), menu_bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    gtk_main();
    return 4;
}
