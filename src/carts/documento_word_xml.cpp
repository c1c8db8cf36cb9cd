#include "carts/documento_word_xml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <memory>

#include "core/errores.h"

namespace Documento_Word {

namespace {

const QString kNsW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// Stands in the joined text of a paragraph for what is not text (a tab, a break, a
// drawing), so that no placeholder is found across it.
constexpr QChar kSeparador = QChar(0x0001);

// The part as a small tree: elements keep their qualified names, attributes and namespace
// declarations exactly as read, so that writing the tree back gives the same document.
struct Nodo {
    enum class Tipo { Elemento, Texto, CData, Comentario, Instruccion };
    Tipo tipo = Tipo::Elemento;
    QString ns;        // namespace of an element
    QString local;     // local name of an element
    QString nombre;    // qualified name of an element, or the target of an instruction
    QString texto;     // text, comment or instruction data
    QXmlStreamAttributes atributos;
    QXmlStreamNamespaceDeclarations declaraciones;
    std::vector<std::unique_ptr<Nodo>> hijos;
    Nodo* padre = nullptr;
    bool generado = false;  // a table made here: never searched again

    bool es(const QString& nombreLocal) const { return tipo == Tipo::Elemento && ns == kNsW && local == nombreLocal; }
    Nodo* agregar(std::unique_ptr<Nodo> hijo) {
        hijo->padre = this;
        hijos.push_back(std::move(hijo));
        return hijos.back().get();
    }
    int indice_hijo(const Nodo* hijo) const {
        for (size_t i = 0; i < hijos.size(); ++i)
            if (hijos[i].get() == hijo) return int(i);
        return -1;
    }
};

struct Documento {
    QString version;
    QString codificacion;
    bool standalone = false;
    bool declaracion = false;
    std::vector<std::unique_ptr<Nodo>> previos;  // comments and instructions before the root
    std::unique_ptr<Nodo> raiz;
    QString prefijo_w = QStringLiteral("w");
};

std::unique_ptr<Nodo> nodo_texto(Nodo::Tipo tipo, const QString& texto) {
    auto n = std::make_unique<Nodo>();
    n->tipo = tipo;
    n->texto = texto;
    return n;
}

// The tree is walked, copied and freed level by level; a text nested deeper than any word
// processor writes (its tables within tables and text boxes stay within a few dozen levels)
// is refused before it is built.
constexpr int kProfundidadMaxima = 1000;

Documento leer(const QByteArray& xml) {
    Documento doc;
    QXmlStreamReader r(xml);
    Nodo* actual = nullptr;
    int profundidad = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            doc.declaracion = !r.documentVersion().isEmpty();
            doc.version = r.documentVersion().toString();
            doc.codificacion = r.documentEncoding().toString();
            doc.standalone = r.isStandaloneDocument();
            break;
        case QXmlStreamReader::StartElement: {
            if (++profundidad > kProfundidadMaxima)
                throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                                     QStringLiteral("El contenido del documento (word/document.xml) tiene más de ") +
                                         QString::number(kProfundidadMaxima) +
                                         QStringLiteral(" elementos anidados uno dentro de otro (línea ") +
                                         QString::number(r.lineNumber()) +
                                         QStringLiteral("); ningún documento de un procesador de textos llega a tanto: elija otro template."),
                                     QStringLiteral("replace_word"));
            auto n = std::make_unique<Nodo>();
            n->ns = r.namespaceUri().toString();
            n->local = r.name().toString();
            n->nombre = r.qualifiedName().toString();
            n->atributos = r.attributes();
            n->declaraciones = r.namespaceDeclarations();
            if (n->ns == kNsW && !r.prefix().isEmpty() && !doc.raiz) doc.prefijo_w = r.prefix().toString();
            for (const auto& d : n->declaraciones)
                if (d.namespaceUri() == kNsW && !d.prefix().isEmpty()) doc.prefijo_w = d.prefix().toString();
            if (!actual) {
                doc.raiz = std::move(n);
                actual = doc.raiz.get();
            } else {
                actual = actual->agregar(std::move(n));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --profundidad;
            if (actual) actual = actual->padre;
            break;
        case QXmlStreamReader::Characters:
            if (actual)
                actual->agregar(nodo_texto(r.isCDATA() ? Nodo::Tipo::CData : Nodo::Tipo::Texto, r.text().toString()));
            break;
        case QXmlStreamReader::Comment: {
            auto n = nodo_texto(Nodo::Tipo::Comentario, r.text().toString());
            if (actual) actual->agregar(std::move(n));
            else doc.previos.push_back(std::move(n));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            auto n = nodo_texto(Nodo::Tipo::Instruccion, r.processingInstructionData().toString());
            n->nombre = r.processingInstructionTarget().toString();
            if (actual) actual->agregar(std::move(n));
            else doc.previos.push_back(std::move(n));
            break;
        }
        default:
            break;
        }
    }
    if (r.hasError() || !doc.raiz)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                             QStringLiteral("El contenido del documento (word/document.xml) no es XML válido: ") +
                                 (r.hasError() ? r.errorString() : QStringLiteral("está vacío")) +
                                 QStringLiteral(" (línea ") + QString::number(r.lineNumber()) + QLatin1Char(')'),
                             QStringLiteral("replace_word"));
    return doc;
}

void escribir_nodo(QXmlStreamWriter& w, const Nodo& n) {
    switch (n.tipo) {
    case Nodo::Tipo::Texto:
        w.writeCharacters(n.texto);
        return;
    case Nodo::Tipo::CData:
        w.writeCDATA(n.texto);
        return;
    case Nodo::Tipo::Comentario:
        w.writeComment(n.texto);
        return;
    case Nodo::Tipo::Instruccion:
        w.writeProcessingInstruction(n.nombre, n.texto);
        return;
    case Nodo::Tipo::Elemento:
        break;
    }
    if (n.hijos.empty()) w.writeEmptyElement(n.nombre);
    else w.writeStartElement(n.nombre);
    for (const auto& d : n.declaraciones)
        w.writeAttribute(d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(),
                         d.namespaceUri().toString());
    for (const auto& a : n.atributos) w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    if (n.hijos.empty()) return;
    for (const auto& h : n.hijos) escribir_nodo(w, *h);
    w.writeEndElement();
}

QByteArray escribir(const Documento& doc) {
    QByteArray salida;
    QXmlStreamWriter w(&salida);
    w.setAutoFormatting(false);
    if (doc.declaracion) w.writeStartDocument(doc.version.isEmpty() ? QStringLiteral("1.0") : doc.version, doc.standalone);
    for (const auto& p : doc.previos) escribir_nodo(w, *p);
    escribir_nodo(w, *doc.raiz);
    w.writeEndDocument();
    return salida;
}

// ---- Building new elements in the document's own prefix ----

class Fabrica {
public:
    explicit Fabrica(QString prefijo) : prefijo_(std::move(prefijo)) {}

    std::unique_ptr<Nodo> elemento(const QString& local, std::initializer_list<std::pair<QString, QString>> atributos = {}) const {
        auto n = std::make_unique<Nodo>();
        n->ns = kNsW;
        n->local = local;
        n->nombre = calificado(local);
        for (const auto& [nombre, valor] : atributos) n->atributos.append(calificado(nombre), valor);
        return n;
    }
    QString calificado(const QString& local) const { return prefijo_.isEmpty() ? local : prefijo_ + QLatin1Char(':') + local; }

    // A w:t holding `texto` with its blanks kept.
    std::unique_ptr<Nodo> texto(const QString& texto) const {
        auto t = elemento(QStringLiteral("t"));
        t->atributos.append(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        if (!texto.isEmpty()) t->agregar(nodo_texto(Nodo::Tipo::Texto, texto));
        return t;
    }

    // The run content of a text: w:t pieces with a w:br for each line break and a w:tab
    // for each tab.
    std::vector<std::unique_ptr<Nodo>> contenido_run(const QString& valor) const {
        std::vector<std::unique_ptr<Nodo>> nodos;
        QString trozo;
        for (QChar c : valor) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
                nodos.push_back(texto(trozo));
                trozo.clear();
                nodos.push_back(elemento(c == QLatin1Char('\n') ? QStringLiteral("br") : QStringLiteral("tab")));
            } else {
                trozo += c;
            }
        }
        nodos.push_back(texto(trozo));
        return nodos;
    }

private:
    QString prefijo_;
};

std::unique_ptr<Nodo> copiar(const Nodo& n) {
    auto c = std::make_unique<Nodo>();
    c->tipo = n.tipo;
    c->ns = n.ns;
    c->local = n.local;
    c->nombre = n.nombre;
    c->texto = n.texto;
    c->atributos = n.atributos;
    c->declaraciones = n.declaraciones;
    for (const auto& h : n.hijos) c->agregar(copiar(*h));
    return c;
}

// A value as the document takes it: CR LF, CR and the vertical tab are line breaks; other
// control characters, which XML cannot hold, are dropped.
QString normalizar_valor(const QString& valor) {
    QString v = valor;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString salida;
    salida.reserve(v.size());
    for (QChar c : v) {
        if (c == QLatin1Char('\r') || c == QChar(0x000B)) salida += QLatin1Char('\n');
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.unicode() >= 0x20) salida += c;
    }
    return salida;
}

// ---- Paragraphs and their joined text ----

// One piece of a paragraph's joined text: the text of a w:t, or a separator.
// A piece of a segment's text that a replacement takes out, and whether the value goes in
// its place.
struct Corte {
    int desde = 0, hasta = 0;
    const QString* valor = nullptr;  // what takes the cut's place; nullptr: nothing
};

struct Segmento {
    Nodo* t = nullptr;  // nullptr for a separator
    QString texto;
    int inicio = 0;
    int largo_original = 0;  // the length in the joined text, before any change
    bool cambiado = false;
};

QString texto_de(const Nodo& t) {
    QString s;
    for (const auto& h : t.hijos)
        if (h->tipo == Nodo::Tipo::Texto || h->tipo == Nodo::Tipo::CData) s += h->texto;
    return s;
}

bool es_separador(const Nodo& n) {
    static const QStringList separadores{QStringLiteral("tab"),    QStringLiteral("br"),           QStringLiteral("cr"),
                                         QStringLiteral("sym"),    QStringLiteral("noBreakHyphen"), QStringLiteral("softHyphen"),
                                         QStringLiteral("ptab"),   QStringLiteral("drawing"),      QStringLiteral("object"),
                                         QStringLiteral("pict"),   QStringLiteral("fldChar")};
    return n.tipo == Nodo::Tipo::Elemento && n.ns == kNsW && separadores.contains(n.local);
}

void juntar_segmentos(Nodo& n, std::vector<Segmento>& segmentos) {
    for (auto& h : n.hijos) {
        Nodo& hijo = *h;
        if (hijo.tipo != Nodo::Tipo::Elemento) continue;
        // Nested paragraphs (text boxes) are paragraphs of their own; properties, deleted
        // text and field instructions are not the text that a reader sees.
        if (hijo.es(QStringLiteral("p")) || hijo.es(QStringLiteral("txbxContent")) || hijo.es(QStringLiteral("pPr")) ||
            hijo.es(QStringLiteral("rPr")) || hijo.es(QStringLiteral("delText")) || hijo.es(QStringLiteral("instrText")) ||
            hijo.es(QStringLiteral("del")))
            continue;
        if (hijo.es(QStringLiteral("t"))) {
            const QString texto = texto_de(hijo);
            segmentos.push_back({&hijo, texto, 0, int(texto.size()), false});
        } else if (es_separador(hijo)) {
            segmentos.push_back({nullptr, QString(kSeparador), 0, 1, false});
        } else {
            juntar_segmentos(hijo, segmentos);
        }
    }
}

void parrafos(Nodo& n, std::vector<Nodo*>& salida) {
    if (n.generado) return;
    if (n.es(QStringLiteral("p"))) salida.push_back(&n);
    for (auto& h : n.hijos)
        if (h->tipo == Nodo::Tipo::Elemento) parrafos(*h, salida);
}

class Parrafo {
public:
    explicit Parrafo(Nodo& p) {
        juntar_segmentos(p, segmentos_);
        int pos = 0;
        for (auto& s : segmentos_) {
            s.inicio = pos;
            pos += int(s.texto.size());
            unido_ += s.texto;
        }
    }

    // Every occurrence of each placeholder of `pares` (placeholder, value) in the paragraph's
    // own text replaced by its value (which takes the run where the occurrence starts), left
    // to right, at each place the one that starts first (the longer on a tie): a value put in
    // is never read for placeholders. Each occurrence's placeholder and first text element, in
    // order. Changes stay here until aplicar().
    struct Hallazgo {
        int par = 0;
        Nodo* primer_t = nullptr;
    };
    std::vector<Hallazgo> reemplazar(const std::vector<std::pair<QString, QString>>& pares) {
        std::vector<std::pair<int, int>> posiciones;  // start, placeholder
        std::vector<int> proxima(pares.size(), -1);
        for (size_t k = 0; k < pares.size(); ++k)
            if (!pares[k].first.isEmpty()) proxima[k] = int(unido_.indexOf(pares[k].first));
        for (int desde = 0;;) {
            int mejor = -1;
            for (size_t k = 0; k < pares.size(); ++k) {
                if (proxima[k] >= 0 && proxima[k] < desde) proxima[k] = int(unido_.indexOf(pares[k].first, desde));
                if (proxima[k] < 0) continue;
                if (mejor < 0 || proxima[k] < proxima[size_t(mejor)] ||
                    (proxima[k] == proxima[size_t(mejor)] && pares[k].first.size() > pares[size_t(mejor)].first.size()))
                    mejor = int(k);
            }
            if (mejor < 0) break;
            posiciones.emplace_back(proxima[size_t(mejor)], mejor);
            desde = proxima[size_t(mejor)] + int(pares[size_t(mejor)].first.size());
        }
        // Each occurrence cuts the segments it covers (the first keeps the value); a segment's
        // cuts, made left to right in its own text, are put together once, so a run holding
        // many occurrences is not written anew for each of them.
        std::vector<Hallazgo> hallazgos;
        std::vector<std::vector<Corte>> cortes(segmentos_.size());
        for (const auto& [inicio, par] : posiciones) {
            const int fin = inicio + int(pares[size_t(par)].first.size());
            Hallazgo hallazgo{par, nullptr};
            bool primero = true;
            // The segments lie end to end in the joined text: the first one the occurrence
            // touches is found by halves, not by walking the paragraph from its start.
            const auto desde_segmento = std::upper_bound(segmentos_.begin(), segmentos_.end(), inicio, [](int lugar, const Segmento& s) {
                return lugar < s.inicio + s.largo_original;
            });
            for (auto it = desde_segmento; it != segmentos_.end() && it->inicio < fin; ++it) {
                const Segmento& s = *it;
                if (s.inicio + s.largo_original <= inicio || !s.t) continue;
                const int desde = std::max(inicio, s.inicio) - s.inicio;
                const int hasta = std::min(fin, s.inicio + s.largo_original) - s.inicio;
                cortes[size_t(it - segmentos_.begin())].push_back({desde, hasta, primero ? &pares[size_t(par)].second : nullptr});
                if (primero) hallazgo.primer_t = s.t;
                primero = false;
            }
            hallazgos.push_back(hallazgo);
        }
        for (size_t i = 0; i < segmentos_.size(); ++i) {
            if (cortes[i].empty()) continue;
            Segmento& s = segmentos_[i];
            QString texto;
            int copiado = 0;
            for (const Corte& c : cortes[i]) {
                texto += QStringView(s.texto).mid(copiado, c.desde - copiado);
                if (c.valor) texto += *c.valor;
                copiado = c.hasta;
            }
            texto += QStringView(s.texto).mid(copiado);
            s.texto = texto;
            s.cambiado = true;
        }
        return hallazgos;
    }

    // Writes the changed texts into the tree.
    void aplicar(const Fabrica& fabrica) {
        for (auto& s : segmentos_) {
            if (!s.cambiado) continue;
            Nodo* run = s.t->padre;
            const int lugar = run->indice_hijo(s.t);
            auto nuevos = fabrica.contenido_run(s.texto);
            // The original w:t keeps its attributes for its first piece.
            auto primero = std::move(nuevos.front());
            s.t->hijos.clear();
            for (auto& h : primero->hijos) s.t->agregar(std::move(h));
            if (!s.t->atributos.hasAttribute(QStringLiteral("xml:space")))
                s.t->atributos.append(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            for (size_t i = 1; i < nuevos.size(); ++i) {
                nuevos[i]->padre = run;
                run->hijos.insert(run->hijos.begin() + lugar + int(i), std::move(nuevos[i]));
            }
        }
    }

private:
    std::vector<Segmento> segmentos_;
    QString unido_;
};

// ---- Tables ----

int ancho_columna(const std::vector<QStringList>& filas, int columna) {
    qsizetype largo = 0;
    for (const auto& f : filas)
        if (columna < f.size()) largo = std::max(largo, f[columna].size());
    // About 115 twips a character of the usual body font, plus the cell margins.
    return int(std::clamp<qsizetype>(largo * 115 + 230, 600, 6000));
}

std::unique_ptr<Nodo> tabla(const Fabrica& f, const TablaMarcador& t, const Nodo* rPr) {
    auto tbl = f.elemento(QStringLiteral("tbl"));
    tbl->generado = true;
    Nodo* pr = tbl->agregar(f.elemento(QStringLiteral("tblPr")));
    pr->agregar(f.elemento(QStringLiteral("tblW"), {{QStringLiteral("w"), QStringLiteral("0")}, {QStringLiteral("type"), QStringLiteral("auto")}}));
    Nodo* bordes = pr->agregar(f.elemento(QStringLiteral("tblBorders")));
    for (const char* lado : {"top", "left", "bottom", "right", "insideH", "insideV"})
        bordes->agregar(f.elemento(QString::fromLatin1(lado), {{QStringLiteral("val"), QStringLiteral("single")},
                                                               {QStringLiteral("sz"), QStringLiteral("4")},
                                                               {QStringLiteral("space"), QStringLiteral("0")},
                                                               {QStringLiteral("color"), QStringLiteral("auto")}}));
    pr->agregar(f.elemento(QStringLiteral("tblLayout"), {{QStringLiteral("type"), QStringLiteral("autofit")}}));
    pr->agregar(f.elemento(QStringLiteral("tblLook"), {{QStringLiteral("val"), QStringLiteral("0000")}}));
    Nodo* grilla = tbl->agregar(f.elemento(QStringLiteral("tblGrid")));
    for (int c = 0; c < t.columnas; ++c)
        grilla->agregar(f.elemento(QStringLiteral("gridCol"), {{QStringLiteral("w"), QString::number(ancho_columna(t.filas, c))}}));
    for (const QStringList& fila : t.filas) {
        Nodo* tr = tbl->agregar(f.elemento(QStringLiteral("tr")));
        for (int c = 0; c < t.columnas; ++c) {
            Nodo* tc = tr->agregar(f.elemento(QStringLiteral("tc")));
            Nodo* tcPr = tc->agregar(f.elemento(QStringLiteral("tcPr")));
            tcPr->agregar(f.elemento(QStringLiteral("tcW"), {{QStringLiteral("w"), QString::number(ancho_columna(t.filas, c))},
                                                             {QStringLiteral("type"), QStringLiteral("dxa")}}));
            Nodo* p = tc->agregar(f.elemento(QStringLiteral("p")));
            const QString celda = c < fila.size() ? normalizar_valor(fila[c]) : QString();
            if (celda.isEmpty()) continue;
            Nodo* r = p->agregar(f.elemento(QStringLiteral("r")));
            if (rPr) r->agregar(copiar(*rPr));
            for (auto& n : f.contenido_run(celda)) r->agregar(std::move(n));
        }
    }
    return tbl;
}

const Nodo* propiedades_run(const Nodo* t) {
    if (!t || !t->padre) return nullptr;
    for (const auto& h : t->padre->hijos)
        if (h->es(QStringLiteral("rPr"))) return h.get();
    return nullptr;
}

}  // namespace

QByteArray rellenar_documento(const QByteArray& xml, const std::vector<Reemplazo>& reemplazos,
                              const std::vector<TablaMarcador>& tablas) {
    Documento doc = leer(xml);
    const Fabrica fabrica(doc.prefijo_w);

    // Every placeholder is looked for once, in the template's own text: a value put in (a
    // client's name, a description) may hold any placeholder and stays as it is.
    std::vector<std::pair<QString, QString>> pares;
    for (const auto& [marcador, valor] : reemplazos) pares.emplace_back(marcador, normalizar_valor(valor));
    const int primera_tabla = int(pares.size());
    for (const TablaMarcador& t : tablas) pares.emplace_back(t.marcador, QString());

    std::vector<Nodo*> lista;
    parrafos(*doc.raiz, lista);
    for (Nodo* p : lista) {
        Parrafo parrafo(*p);
        const std::vector<Parrafo::Hallazgo> hallazgos = parrafo.reemplazar(pares);
        if (hallazgos.empty()) continue;
        // Copied before the paragraph changes: the cells take the placeholder's look.
        std::vector<std::pair<const TablaMarcador*, std::unique_ptr<Nodo>>> nuevas;
        for (const Parrafo::Hallazgo& h : hallazgos) {
            if (h.par < primera_tabla) continue;
            std::unique_ptr<Nodo> rPr;
            if (const Nodo* original = propiedades_run(h.primer_t)) rPr = copiar(*original);
            nuevas.emplace_back(&tablas[size_t(h.par - primera_tabla)], std::move(rPr));
        }
        parrafo.aplicar(fabrica);
        Nodo* padre = p->padre;
        const int lugar = padre->indice_hijo(p);
        for (size_t i = 0; i < nuevas.size(); ++i) {
            auto nueva = tabla(fabrica, *nuevas[i].first, nuevas[i].second.get());
            nueva->padre = padre;
            padre->hijos.insert(padre->hijos.begin() + lugar + int(i), std::move(nueva));
        }
    }
    return escribir(doc);
}

}  // namespace Documento_Word
