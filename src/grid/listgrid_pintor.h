#pragma once
// Inside the grid's drawing code only: the surface's painter, font and text colour, and the
// steps of one repaint. Not for hosts.
#include <QColor>
#include <QPainter>

#include "grid/listgrid.h"

class PintorListGrid {
public:
    // The painter open on the retained surface, opened (with the surface font and text
    // colour) when none is; the surface is made when the grid has none of its size yet.
    static QPainter& pintor(ListGrid& g);
    static void cerrar(ListGrid& g) { g.m_Pintura.pintor.reset(); }
    // Drops the surface (the next drawing makes a new one), closing its painter first.
    static void descartar_superficie(ListGrid& g) {
        cerrar(g);
        g.m_Superficie = QImage();
    }
    static void poner_fuente(ListGrid& g, const QFont& fuente);
    // The surface font ready for drawing texts.
    static const FuenteLista& fuente_lista(ListGrid& g);
    static void poner_tinta(ListGrid& g, int rgb);
    // RGB 0x00BBGGRR as a colour; -1 (an untranslatable colour) is white.
    static QColor qcolor(int rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
    static QColor qcolor_ole(int ole) { return qcolor(ListGrid::TranslateColor(ole)); }

    // The classic drawn faces of push buttons and check boxes (state flags as given to the
    // platform's frame-control drawing: 0x10 push button, 0x200 pushed, 0x400 checked,
    // 0x1000 hot, 0x4000 flat).
    static void marco_boton(ListGrid& g, const Rectangulo& r, int estado);
    static void marco_casilla(ListGrid& g, Rectangulo r, bool marcada);

    // Is display column j shown in the current horizontal scroll (fv: first scrolled column)?
    static bool columna_mostrada(const ListGrid& g, int j, int fv);

    // One repaint (listgrid_pintura.cpp): answers the display row RequestRowData reports
    // (-1 for a grid without rows), or kSinAviso when the rows go on below the window.
    static constexpr int kSinAviso = -2;
    struct Repintado;
    static int pintar(ListGrid& g, bool omitirFoco);
    // The same repaint's reckoning alone (first and last rows shown, the row-number column,
    // the scroll), drawing nothing: the window is asked to paint it all, and pintar_en draws
    // it then. Answers as pintar.
    static int medir(ListGrid& g);
    // The repaint drawn with `p`, a painter on the whole window, leaving the surface as it
    // was (now stale).
    static void pintar_en(ListGrid& g, QPainter& p, bool omitirFoco);
    // The surface drawn again whole when it is stale (not within a repaint), the window left
    // as it is.
    static void rehacer_superficie(ListGrid& g);

private:
    enum class Modo { Superficie, Medir, Directo, Callado };
    static int repintar(ListGrid& g, bool omitirFoco, Modo modo);
};
