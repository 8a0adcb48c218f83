#!/usr/bin/env python3
"""Writes sentence_bank_de.txt: everyday German sentences, one per line.

The bank is built from hand-written sentences and from sentence frames whose slots were
written so that every combination is a natural sentence. Run it again after editing the
lists; the output is sorted by nothing but the order below and has no duplicates.

    python3 tools/make_sentence_bank.py [output path]
"""

import os
import sys

# --- people and their habits (third person singular) --------------------------------

PEOPLE = [
    "Meine Mutter", "Mein Vater", "Meine Schwester", "Mein Bruder", "Unsere Nachbarin",
    "Unser Nachbar", "Meine Oma", "Mein Opa", "Meine Kollegin", "Mein Kollege",
    "Meine beste Freundin", "Ein Freund von mir", "Mein Onkel", "Meine Tante",
    "Meine Chefin", "Mein Chef", "Meine Cousine", "Mein Cousin", "Mein Schwager",
    "Meine Schwägerin", "Der Hausmeister", "Unsere Vermieterin", "Der Mann von nebenan",
    "Die Frau aus dem dritten Stock",
]

HABITS = [
    "trinkt morgens immer schwarzen Kaffee",
    "liest jeden Abend ein paar Seiten in einem Krimi",
    "geht am Sonntag gern im Wald spazieren",
    "hört beim Kochen am liebsten Radio",
    "fährt bei jedem Wetter mit dem Fahrrad",
    "kann wunderbar Apfelkuchen backen",
    "spielt seit vielen Jahren Klavier",
    "hat einen kleinen Garten am Stadtrand",
    "sammelt alte Briefmarken",
    "schwimmt zweimal in der Woche im Hallenbad",
    "ruft mich fast jeden Tag an",
    "kennt sich gut mit Computern aus",
    "erzählt gern Geschichten von früher",
    "lacht über jeden Witz",
    "steht jeden Morgen um sechs Uhr auf",
    "macht im Sommer immer Urlaub an der Nordsee",
    "hat eine Katze mit weißen Pfoten",
    "strickt im Winter warme Socken",
    "interessiert sich sehr für Geschichte",
    "wohnt seit zwei Jahren in Hamburg",
    "arbeitet in einer kleinen Buchhandlung",
    "backt am Wochenende frisches Brot",
    "fotografiert gern Vögel im Park",
    "singt in einem Chor",
    "repariert sein Fahrrad immer selbst",
    "vergisst ständig den Schlüssel",
    "kommt nie zu spät",
    "war letzte Woche beim Zahnarzt",
    "hat gestern einen langen Brief geschrieben",
    "möchte im nächsten Jahr nach Italien reisen",
    "lernt gerade Spanisch",
    "schaut abends gern alte Filme",
    "kauft das Gemüse immer auf dem Markt",
    "trinkt keinen Alkohol",
    "geht nach dem Essen gern eine Runde um den Block",
    "hat mir gestern beim Umzug geholfen",
    "spricht sehr leise",
    "redet am Telefon immer ziemlich laut",
    "fährt am Wochenende oft zu ihren Enkeln",
    "pflanzt im Frühling Tomaten auf dem Balkon",
    "löst jeden Morgen das Kreuzworträtsel in der Zeitung",
    "hat heute Geburtstag",
    "wartet schon seit einer Stunde auf den Bus",
    "hat sich ein neues Auto gekauft",
    "läuft jeden Samstag zehn Kilometer",
    "kocht die beste Gemüsesuppe der Welt",
    "malt in der Freizeit Bilder mit Wasserfarben",
    "tanzt für ihr Leben gern",
    "braucht morgens viel Zeit im Bad",
    "hört nicht mehr so gut",
    "hat einen sehr trockenen Humor",
    "schläft nach dem Mittagessen gern ein halbes Stündchen",
    "geht nie ohne Regenschirm aus dem Haus",
    "weiß immer, wo es die günstigsten Angebote gibt",
    "liebt Spaziergänge am Fluss",
    "füttert im Winter die Vögel",
    "hat eine große Sammlung von Schallplatten",
    "fährt nicht gern Auto",
    "ist gerade im Urlaub",
    "kommt heute Abend zum Essen",
    "hat mir ein schönes Buch geschenkt",
    "putzt die Fenster jeden Monat",
    "geht jeden Donnerstag zum Turnen",
    "spielt mittwochs Karten mit Freunden",
    "näht ihre Kleider selbst",
    "schreibt Postkarten aus jedem Urlaub",
    "isst kein Fleisch",
    "trinkt abends gern einen Kräutertee",
    "hört am liebsten Musik aus den Sechzigern",
    "ist im Verein für den Kuchenverkauf zuständig",
]

# Habits that name "ihr"/"ihre"/"sein" belong to the person and must match the gender.
FEMALE = {
    "Meine Mutter", "Meine Schwester", "Unsere Nachbarin", "Meine Oma", "Meine Kollegin",
    "Meine beste Freundin", "Meine Tante", "Meine Chefin", "Meine Cousine",
    "Meine Schwägerin", "Unsere Vermieterin", "Die Frau aus dem dritten Stock",
}


def habit_for(person, habit):
    female = person in FEMALE
    if female:
        habit = habit.replace("sein Fahrrad", "ihr Fahrrad")
    else:
        habit = (habit.replace("zu ihren Enkeln", "zu seinen Enkeln")
                 .replace("ihre Kleider", "seine Kleider")
                 .replace("für ihr Leben", "für sein Leben"))
    return f"{person} {habit}."


# --- plans, after a time at the front (verb second) -------------------------------

PLAN_TIMES = [
    "Am Wochenende", "Morgen", "Am Freitag", "Am Samstag", "Am Sonntag", "Nachher",
    "Heute Nachmittag", "Gleich", "Später",
]
WEEKEND = {"Am Wochenende", "Am Samstag", "Am Sonntag"}
SUNDAY = {"Am Sonntag"}

# Activity, and the times it doesn't fit (shops, schools and workshops keep hours).
PLANS = [
    ("gehe ich mit dem Hund spazieren", set()),
    ("rufe ich meine Mutter an", set()),
    ("kaufe ich frisches Brot beim Bäcker", set()),
    ("räume ich endlich den Keller auf", set()),
    ("fahre ich mit dem Rad an den See", set()),
    ("koche ich eine große Portion Nudeln", set()),
    ("lese ich die Zeitung auf dem Balkon", set()),
    ("treffe ich mich mit alten Freunden", set()),
    ("gieße ich die Blumen im Garten", set()),
    ("schreibe ich ein paar E-Mails", set()),
    ("bringe ich die Flaschen zum Container", SUNDAY),
    ("backe ich einen Kuchen für die Nachbarn", set()),
    ("höre ich ein Hörbuch", set()),
    ("spiele ich mit den Kindern im Garten", set()),
    ("wasche ich die Wäsche", set()),
    ("besuche ich meine Großeltern", set()),
    ("gehe ich ins Schwimmbad", set()),
    ("mache ich einen langen Spaziergang", set()),
    ("fahre ich in die Stadt", set()),
    ("putze ich die Küche", set()),
    ("sehe ich mir einen Film an", set()),
    ("bezahle ich die Rechnungen", set()),
    ("bringe ich das Auto in die Werkstatt", WEEKEND),
    ("hole ich die Kinder von der Schule ab", WEEKEND),
    ("gehe ich zum Arzt", WEEKEND),
    ("übe ich auf der Gitarre", set()),
    ("mähe ich den Rasen", SUNDAY),
    ("trinke ich einen Kaffee mit meiner Nachbarin", set()),
    ("bügle ich die Hemden", set()),
    ("repariere ich das Fahrrad", set()),
    ("fahre ich zu meinen Eltern", set()),
    ("gehe ich joggen", set()),
    ("lerne ich ein paar neue Vokabeln", set()),
    ("schreibe ich meiner Tante eine Karte", set()),
    ("bringe ich die Bücher in die Bibliothek zurück", SUNDAY),
    ("kaufe ich Geschenke für die Familie", SUNDAY),
    ("sortiere ich alte Fotos", set()),
    ("kümmere ich mich um die Steuererklärung", set()),
    ("gehe ich auf den Wochenmarkt", SUNDAY),
    ("ruhe ich mich ein bisschen aus", set()),
    ("schaue ich bei meinem Bruder vorbei", set()),
    ("lade ich Freunde zum Grillen ein", set()),
    ("fahre ich mit dem Zug nach Berlin", set()),
    ("miste ich den Kleiderschrank aus", set()),
    ("male ich mit meiner Tochter", set()),
    ("arbeite ich im Garten", set()),
    ("gehe ich in die Sauna", set()),
    ("telefoniere ich mit meiner Schwester", set()),
    ("hänge ich die Bilder im Flur auf", set()),
    ("tanke ich das Auto voll", set()),
    ("hole ich ein Paket von der Post ab", SUNDAY),
    ("gehe ich mit meinem Sohn zum Fußball", set()),
    ("probiere ich ein neues Rezept aus", set()),
    ("bestelle ich eine Pizza", set()),
    ("plane ich unseren nächsten Urlaub", set()),
    ("mache ich Yoga im Wohnzimmer", set()),
    ("suche ich nach einem neuen Sofa", set()),
    ("besuche ich das Museum in der Altstadt", set()),
    ("fahre ich mit dem Boot über den See", set()),
    ("pflücke ich Äpfel im Garten meiner Eltern", set()),
]

# --- what happened, perfect tense after a time ----------------------------------------

PAST_TIMES = ["Gestern", "Letzte Woche", "Vorhin", "Heute Morgen", "Neulich", "Am Wochenende"]

PAST = [
    "habe ich einen alten Schulfreund getroffen",
    "bin ich mit dem Fahrrad zum See gefahren",
    "habe ich einen Brief von meiner Tante bekommen",
    "habe ich meine Brille verloren",
    "habe ich einen Strafzettel bekommen",
    "habe ich mit meiner Schwester telefoniert",
    "bin ich im Supermarkt meiner Lehrerin von früher begegnet",
    "habe ich ein neues Rezept ausprobiert",
    "habe ich die Fenster geputzt",
    "habe ich einen Igel im Garten gesehen",
    "bin ich beim Joggen fast hingefallen",
    "habe ich endlich die Lampe im Flur aufgehängt",
    "habe ich mir neue Schuhe gekauft",
    "habe ich meinen Schlüssel im Büro liegen lassen",
    "hat mich ein alter Kollege angerufen",
    "hat es bei uns gehagelt",
    "ist bei uns der Strom ausgefallen",
    "habe ich einen Kuchen für die Nachbarn gebacken",
    "habe ich beim Bäcker die letzten Brötchen bekommen",
    "bin ich zum ersten Mal mit der neuen Straßenbahn gefahren",
    "habe ich ein Paket für die Nachbarn angenommen",
    "habe ich die Heizung entlüftet",
    "habe ich im Radio ein schönes Lied gehört",
    "habe ich einen Termin beim Zahnarzt gemacht",
    "hat unser Hund eine Katze gejagt",
    "habe ich ein Eichhörnchen auf dem Balkon entdeckt",
    "ist mir eine Tasse heruntergefallen",
    "habe ich mein Portemonnaie im Bus vergessen",
    "habe ich eine Wespe aus der Küche gescheucht",
    "habe ich zum ersten Mal selbst Marmelade gekocht",
    "habe ich die Winterreifen aufziehen lassen",
    "habe ich mich mit meinem Bruder gestritten",
    "haben wir spontan Pizza bestellt",
    "sind wir im Regen nach Hause gelaufen",
    "haben die Kinder im Garten ein Zelt aufgebaut",
    "hat der Nachbar seine Hecke geschnitten",
    "habe ich im Wald Pilze gesammelt",
    "habe ich das Fahrrad meiner Tochter repariert",
    "haben wir die Großeltern besucht",
    "habe ich die alten Fotoalben durchgesehen",
    "hat mein Handy plötzlich nicht mehr funktioniert",
    "habe ich die Waschmaschine zweimal laufen lassen",
    "habe ich vergessen, die Blumen zu gießen",
    "habe ich beim Einkaufen die Milch vergessen",
]

# --- "dass"/"ob" clauses, verb last ---------------------------------------------------

# A leading "-" marks news nobody hopes for.
CLAUSE_STARTS = [
    ("Ich hoffe, dass", "."), ("Ich glaube, dass", "."), ("Ich habe gehört, dass", "."),
    ("Es kann gut sein, dass", "."), ("Meine Mutter meint, dass", "."),
    ("Ich bin mir sicher, dass", "."), ("Weißt du, ob", "?"), ("Hast du gehört, dass", "?"),
]

CLAUSES = [
    "der Bus heute pünktlich kommt",
    "es morgen regnet",
    "-der Bäcker am Montag geschlossen hat",
    "-die Straße wegen der Baustelle gesperrt ist",
    "-das Konzert schon ausverkauft ist",
    "die Kinder morgen schulfrei haben",
    "-der Zug wieder Verspätung hat",
    "der neue Supermarkt nächste Woche eröffnet",
    "-das Schwimmbad im Winter geschlossen bleibt",
    "-die Preise für Gemüse gestiegen sind",
    "-unsere Nachbarn bald umziehen",
    "der Arzt heute Nachmittag Sprechstunde hat",
    "das Paket schon unterwegs ist",
    "-der Flug nach Wien ausfällt",
    "das Wetter am Wochenende schön wird",
    "die Bibliothek samstags geöffnet hat",
    "der Film erst um neun anfängt",
    "es im Park einen Flohmarkt gibt",
    "der Hausmeister die Heizung repariert hat",
    "-die Müllabfuhr diese Woche später kommt",
    "das Restaurant am Markt neue Besitzer hat",
    "die Kirschen dieses Jahr früh reif sind",
    "der Schnee bis morgen liegen bleibt",
    "die Brücke über den Fluss saniert wird",
    "-das Fest wegen des Regens verschoben wird",
    "die Apotheke bis acht Uhr offen hat",
    "der Fahrstuhl wieder funktioniert",
    "die Katze der Nachbarn Junge bekommen hat",
    "-der Laden an der Ecke schließt",
    "-die Post morgen nicht kommt",
    "das Theater ein neues Stück spielt",
    "die Sommerferien dieses Jahr später beginnen",
    "-der Strom heute Nacht kurz abgestellt wird",
    "die Wohnung im Erdgeschoss frei ist",
    "der Winter dieses Jahr mild bleibt",
    "das Café jetzt auch sonntags geöffnet hat",
    "der Bahnhof umgebaut wird",
    "die Tomaten im Gewächshaus schon rot sind",
    "das Spiel am Samstag im Fernsehen läuft",
    "die Schule einen neuen Direktor bekommt",
    "der Markt heute länger geöffnet hat",
    "die Erdbeeren vom Hof besonders süß sind",
    "es am Abend ein Gewitter gibt",
    "der Briefträger heute schon da war",
    "die Hose in der Reinigung fertig ist",
    "das Fahrrad in der Werkstatt repariert wird",
    "-der Termin beim Friseur verschoben wurde",
    "der See schon warm genug zum Baden ist",
    "die Baustelle vor dem Haus bald fertig ist",
    "der Kuchen noch für alle reicht",
]

# --- things to remember, as "zu" infinitives ----------------------------------------

TO_DO_STARTS = [
    ("Vergiss bitte nicht,", "."), ("Denk bitte daran,", "."), ("Ich habe ganz vergessen,", "."),
    ("Hast du daran gedacht,", "?"), ("Es ist höchste Zeit,", "."),
]

TO_DO = [
    "die Blumen zu gießen",
    "den Müll rauszubringen",
    "das Licht im Keller auszumachen",
    "die Tür abzuschließen",
    "Milch und Butter zu kaufen",
    "den Zahnarzttermin abzusagen",
    "deiner Oma zum Geburtstag zu gratulieren",
    "die Fenster zu schließen",
    "die Heizung herunterzudrehen",
    "den Schlüssel beim Nachbarn abzugeben",
    "das Formular zu unterschreiben",
    "die Miete zu überweisen",
    "den Hund zu füttern",
    "die Waschmaschine auszuräumen",
    "den Regenschirm mitzunehmen",
    "die Fahrkarten auszudrucken",
    "das Handy aufzuladen",
    "den Kühlschrank abzutauen",
    "die Pfandflaschen zurückzubringen",
    "den Tisch im Restaurant zu reservieren",
    "das Geschenk einzupacken",
    "die Kinder vom Kindergarten abzuholen",
    "den Termin in den Kalender einzutragen",
    "dem Vermieter Bescheid zu sagen",
    "die Bücher zurückzugeben",
    "den Herd auszuschalten",
    "die Rechnung zu bezahlen",
    "die Koffer vom Dachboden zu holen",
    "die Wäsche aufzuhängen",
    "den Wecker zu stellen",
    "das Auto abzuschließen",
    "die Zeitung abzubestellen",
    "ein Brot für das Frühstück zu kaufen",
    "die Reifen wechseln zu lassen",
    "die Tabletten zu nehmen",
    "den Kuchen aus dem Ofen zu holen",
    "die Gäste für Samstag einzuladen",
    "die Balkontür zuzumachen",
    "den Brief zur Post zu bringen",
    "den Termin beim Amt zu bestätigen",
]

# --- favours: "Kannst du bitte …?" ------------------------------------------------

FAVOUR_STARTS = ["Kannst du", "Könnten Sie", "Würdest du", "Könntest du"]

FAVOURS = [
    "das Fenster aufmachen",
    "die Musik etwas leiser stellen",
    "mir das Salz geben",
    "kurz auf meine Tasche aufpassen",
    "den Tisch abräumen",
    "das Licht anmachen",
    "mir den Weg zum Bahnhof erklären",
    "die Tür zumachen",
    "mir morgen das Buch mitbringen",
    "noch einmal langsamer sprechen",
    "den Hund kurz festhalten",
    "mir beim Tragen helfen",
    "den Fernseher ausschalten",
    "einen Moment warten",
    "mir die Butter reichen",
    "die Einkäufe in die Küche bringen",
    "mir Bescheid geben, wenn das Essen fertig ist",
    "die Heizung aufdrehen",
    "den Brief für mich einwerfen",
    "das Wasser für den Tee aufsetzen",
    "die Gardinen zuziehen",
    "mir die Telefonnummer aufschreiben",
    "den Schirm wieder mitbringen",
    "mich um sieben Uhr wecken",
    "das Paket für mich annehmen",
    "die Kartoffeln schälen",
    "die Spülmaschine einräumen",
    "mir das Foto schicken",
    "die Schuhe im Flur ausziehen",
    "den Wagen in die Garage fahren",
]


def favour(start, text):
    # A leading pronoun stands before "bitte": "Kannst du mir bitte das Salz geben?"
    for pronoun in ("mir ", "mich "):
        if text.startswith(pronoun):
            return f"{start} {pronoun}bitte {text[len(pronoun):]}?"
    return f"{start} bitte {text}?"


# --- things that are lying somewhere ------------------------------------------------

LOST_THINGS = [
    ("Der Schlüssel", "der Schlüssel"), ("Mein Handy", "mein Handy"),
    ("Deine Brille", "deine Brille"), ("Das Ladekabel", "das Ladekabel"),
    ("Die Fernbedienung", "die Fernbedienung"), ("Der Geldbeutel", "der Geldbeutel"),
    ("Das Kochbuch", "das Kochbuch"), ("Die Zeitung von gestern", "die Zeitung von gestern"),
    ("Der Brief vom Finanzamt", "der Brief vom Finanzamt"), ("Die Schere", "die Schere"),
    ("Mein Notizbuch", "mein Notizbuch"), ("Die Taschenlampe", "die Taschenlampe"),
]

PLACES = [
    "auf dem Küchentisch", "neben dem Fernseher", "in der obersten Schublade",
    "im Auto", "unter dem Sofa", "auf der Fensterbank", "in deiner Jackentasche",
    "im Regal im Flur", "auf dem Schreibtisch", "neben dem Bett", "im Badezimmer",
    "auf der Kommode", "in der Einkaufstasche", "im Schrank bei den Handtüchern",
]


def lying(thing, place, form):
    upper, lower = thing
    if form == 0:
        return f"{upper} liegt bestimmt {place}."
    if form == 1:
        return f"Ich glaube, {lower} liegt noch {place}."
    return f"Liegt {lower} vielleicht {place}?"


# --- meeting places and times ----------------------------------------------------

MEET_TIMES = [
    "morgen Nachmittag", "am Samstag um zehn", "heute um halb acht", "nach der Arbeit",
    "am Freitagabend", "gleich nach dem Mittagessen", "übermorgen früh",
    "nächste Woche am Mittwoch", "am Sonntag nach dem Frühstück", "in einer Stunde",
]

MEET_PLACES = [
    "vor dem Bahnhof", "im Café am Markt", "bei mir zu Hause", "am Eingang vom Park",
    "vor dem Kino", "an der Bushaltestelle", "bei der alten Brücke",
    "vor dem Rathaus", "am Brunnen in der Fußgängerzone", "im Biergarten am Fluss",
    "vor der Bäckerei", "am Haupteingang vom Krankenhaus", "unten am Hafen",
]

# --- travel ----------------------------------------------------------------------

CITIES = [
    "Köln", "München", "Hamburg", "Dresden", "Leipzig", "Bremen", "Hannover", "Stuttgart",
    "Frankfurt", "Nürnberg", "Freiburg", "Rostock", "Kassel", "Münster", "Heidelberg",
    "Potsdam", "Erfurt", "Augsburg", "Kiel", "Lübeck", "Wien", "Zürich", "Salzburg",
]

CITY_FRAMES = [
    "Der nächste Zug nach {} fährt in zehn Minuten.",
    "Wie lange dauert die Fahrt nach {}?",
    "Wir fahren im Herbst für ein paar Tage nach {}.",
    "Mein Cousin hat lange in {} gewohnt.",
    "Kennst du ein gutes Hotel in {}?",
    "Die Autobahn nach {} ist heute völlig verstopft.",
    "Von hier aus sind es etwa drei Stunden bis {}.",
    "Ich war noch nie in {}.",
    "In {} gibt es einen schönen Weihnachtsmarkt.",
    "Meine Tochter studiert seit dem Herbst in {}.",
]

# --- food ------------------------------------------------------------------------

DISHES = [
    "Kartoffelsuppe", "einen großen Salat", "Fisch mit Reis", "Spaghetti mit Tomatensoße",
    "Pfannkuchen mit Apfelmus", "Linsensuppe mit Würstchen", "Gemüseauflauf",
    "Bratkartoffeln mit Spiegelei", "Hühnchen mit Curry", "Käsespätzle",
    "Grünkohl mit Kartoffeln", "Kürbissuppe", "eine Gemüsepfanne", "Rinderrouladen",
    "Nudelsalat", "Schnitzel mit Pommes", "Milchreis mit Zimt", "Forelle mit Kräutern",
    "Erbseneintopf", "Zwiebelkuchen", "Lachs mit Spinat", "eine Quiche mit Lauch",
    "Semmelknödel mit Pilzsoße", "Ofenkartoffeln mit Quark",
]

DISH_FRAMES = [
    "Zum Abendessen gibt es heute {}.",
    "Am Sonntag koche ich {}.",
    "Im Restaurant habe ich {} bestellt.",
    "Meine Großmutter macht am liebsten {}.",
    "Ich hätte heute richtig Lust auf {}.",
]

# --- hand-written sentences --------------------------------------------------------

SINGLES = """
Guten Morgen, hast du gut geschlafen?
Das Wetter ist heute wirklich herrlich.
Es regnet schon den ganzen Tag.
Draußen ist es so neblig, dass man kaum die Straße sieht.
Der Wind pfeift heute ganz schön um die Ecken.
Im Radio haben sie Schnee für das Wochenende angekündigt.
Nimm lieber eine Jacke mit, es wird kühl.
Die Sonne scheint, aber es ist noch kalt.
Nach dem Gewitter riecht die Luft ganz frisch.
Die Vögel singen schon ganz früh am Morgen.
Im Herbst färben sich die Blätter gelb und rot.
Der erste Schnee ist immer etwas Besonderes.
Auf dem See liegt eine dünne Schicht Eis.
Heute ist der längste Tag des Jahres.
Im Frühling blühen die Kirschbäume in unserer Straße.
Der Himmel ist ganz klar, man sieht jeden Stern.
Ich habe heute keine Lust zu kochen.
Was möchtest du heute Abend essen?
Das Essen ist gleich fertig.
Kannst du schon mal den Tisch decken?
Die Suppe ist noch zu heiß.
Der Kuchen schmeckt einfach wunderbar.
Möchtest du noch ein Stück Brot?
Ich hätte gern einen Kaffee mit Milch.
Wir brauchen noch Eier, Mehl und Zucker.
Der Kühlschrank ist schon wieder leer.
Die Bananen sind leider schon ganz braun.
Ich esse zum Frühstück gern Müsli mit Joghurt.
Heute Mittag gab es in der Kantine Eintopf.
Das Brot vom Markt ist viel besser als das aus dem Supermarkt.
Probier mal, ich habe mehr Salz genommen als sonst.
Die Äpfel aus dem Garten sind dieses Jahr besonders süß.
Wer hat den letzten Joghurt gegessen?
Ich trinke nach acht Uhr keinen Kaffee mehr.
Der Tee muss noch drei Minuten ziehen.
Zum Nachtisch gibt es Vanilleeis mit heißen Kirschen.
Die Rechnung, bitte.
Stimmt so, danke schön.
Haben Sie noch einen Tisch für zwei Personen frei?
Könnte ich bitte die Speisekarte haben?
Das Restaurant ist heute Abend ausgebucht.
Wo ist hier die nächste Apotheke?
Entschuldigung, wie komme ich zum Bahnhof?
Gehen Sie geradeaus und dann die zweite Straße links.
Die Haltestelle ist gleich um die Ecke.
Der Bus ist mir gerade vor der Nase weggefahren.
Ich steige an der nächsten Haltestelle aus.
Der Zug hat zwanzig Minuten Verspätung.
Auf der Autobahn gab es einen langen Stau.
Ich suche schon seit einer halben Stunde einen Parkplatz.
Das Fahrrad hat einen Platten.
Wir nehmen lieber die Straßenbahn.
Die Fahrkarte kann man auch im Bus kaufen.
Am Bahnhof gibt es einen kleinen Blumenladen.
Meine Tasche ist viel zu schwer.
Hast du an die Sonnencreme gedacht?
Das Hotel liegt direkt am Strand.
Im Urlaub möchte ich einfach nur lesen und schwimmen.
Wir haben eine kleine Ferienwohnung in den Bergen gemietet.
Die Koffer stehen schon gepackt im Flur.
Der Flughafen ist um diese Zeit immer voll.
Unser Flug geht morgen sehr früh.
Ich freue mich schon auf die Ferien.
Die Kinder spielen draußen im Hof.
Mein Sohn hat heute seinen ersten Schultag.
Meine Tochter lernt gerade Fahrrad fahren.
Die Hausaufgaben sind noch nicht fertig.
Wer hat schon wieder die Schuhe mitten in den Flur gestellt?
Räum bitte dein Zimmer auf.
Zieh dir eine warme Mütze an.
Es ist schon spät, ihr müsst ins Bett.
Der Kleine hat heute Nacht kaum geschlafen.
Im Kindergarten gibt es heute ein Sommerfest.
Unser Hund bellt jedes Mal, wenn es klingelt.
Die Katze schläft am liebsten auf der Heizung.
Der Wellensittich pfeift den ganzen Tag.
Wir müssen mit dem Hund zum Tierarzt.
Ich habe Kopfschmerzen und lege mich kurz hin.
Mir ist ein bisschen schwindelig.
Der Arzt hat mir eine Woche Ruhe verordnet.
Gute Besserung, werd schnell wieder gesund.
Ich habe mich beim Sport am Knie verletzt.
Die Erkältung wird langsam besser.
Trink viel Wasser und ruh dich aus.
Ich brauche einen Termin beim Hausarzt.
Das Wartezimmer war heute wieder voll.
Nach dem Spaziergang fühle ich mich viel besser.
Ich gehe heute früh schlafen, ich bin total müde.
Der Wecker hat heute Morgen nicht geklingelt.
Ich habe verschlafen und den Bus verpasst.
Die Besprechung dauert bestimmt noch eine Stunde.
Mein Computer ist schon wieder abgestürzt.
Ich arbeite heute von zu Hause aus.
Der Drucker hat kein Papier mehr.
Die Kollegen haben mir zum Geburtstag Blumen geschenkt.
Kannst du mir die Unterlagen bis morgen schicken?
Ich habe nächste Woche Urlaub.
Das Projekt ist endlich abgeschlossen.
Mein Chef hat mich heute gelobt.
Die Arbeit macht mir viel Freude.
Heute war ein anstrengender Tag.
Ich muss noch schnell etwas erledigen.
Das dauert nicht lange, ich bin gleich wieder da.
Wir sehen uns morgen.
Bis später, und pass auf dich auf.
Schön, dass du da bist.
Vielen Dank für die Einladung.
Herzlichen Glückwunsch zum Geburtstag!
Frohe Weihnachten und einen guten Rutsch!
Wie geht es dir?
Mir geht es gut, danke der Nachfrage.
Das freut mich sehr für dich.
Ich verstehe nicht, was du meinst.
Kannst du das bitte noch einmal wiederholen?
Sprich bitte etwas lauter, ich höre dich kaum.
Das habe ich mir schon gedacht.
Da hast du völlig recht.
Ich bin da anderer Meinung.
Lass uns in Ruhe darüber reden.
Das ist eine gute Idee.
Mach dir keine Sorgen, das wird schon.
Ich weiß es leider auch nicht.
Das kann doch nicht wahr sein!
Was für eine schöne Überraschung!
Wie spät ist es eigentlich?
Es ist kurz nach halb drei.
Welcher Tag ist heute?
Heute ist Mittwoch, der Markt ist also offen.
Die Uhr in der Küche geht fünf Minuten vor.
Wir haben noch genug Zeit.
Beeil dich, sonst kommen wir zu spät.
Ich komme gleich, ich suche nur noch meine Schuhe.
Der Schlüssel steckt noch in der Tür.
Es hat an der Tür geklingelt.
Machst du bitte auf?
Das Paket ist beim Nachbarn abgegeben worden.
Im Briefkasten lag eine Postkarte aus Spanien.
Die Heizung im Schlafzimmer wird nicht warm.
Der Wasserhahn in der Küche tropft.
Wir müssen die Wohnung noch streichen.
Das neue Sofa wird am Dienstag geliefert.
Im Keller stehen noch viele Kartons vom Umzug.
Die Glühbirne im Flur ist kaputt.
Kannst du mir mal den Hammer geben?
Ich habe die Schrauben nicht gefunden.
Der Rasen müsste mal wieder gemäht werden.
Die Tomaten auf dem Balkon werden langsam rot.
Im Garten blühen jetzt die Rosen.
Ich habe Kräuter auf der Fensterbank gepflanzt.
Die Nachbarn feiern heute eine Gartenparty.
Am Wochenende ist Flohmarkt auf dem Schulhof.
Das Museum ist montags geschlossen.
Der Eintritt ist für Kinder kostenlos.
Das Konzert war einfach großartig.
Der Film hat mir gar nicht gefallen.
Hast du das Buch schon zu Ende gelesen?
Ich lese gerade einen spannenden Roman.
Im Fernsehen läuft heute nichts Gutes.
Sollen wir eine Runde Karten spielen?
Wer hat beim Schach gewonnen?
Unsere Mannschaft hat knapp verloren.
Am Samstag gehen wir ins Fußballstadion.
Ich gehe dreimal in der Woche laufen.
Beim Schwimmen kann ich am besten abschalten.
Der Fahrradweg am Fluss ist wunderschön.
Wir machen am Sonntag eine Wanderung.
Vom Gipfel hat man einen tollen Blick über das Tal.
Der Weg durch den Wald ist ziemlich matschig.
Die Hütte hat nur im Sommer geöffnet.
Pass auf, die Treppe ist glatt.
Vorsicht, der Teller ist heiß!
Halt, nicht über die rote Ampel!
Schnall dich bitte an.
Wo habe ich bloß meine Brille hingelegt?
Ich finde meinen Regenschirm nicht.
Hat jemand mein Ladekabel gesehen?
Mein Handy hat kaum noch Akku.
Ruf mich an, wenn du angekommen bist.
Ich schicke dir gleich eine Nachricht.
Die Verbindung ist ganz schlecht, ich rufe dich zurück.
Kannst du mich hören?
Ich habe deine Nachricht erst jetzt gelesen.
Entschuldige, dass ich mich so lange nicht gemeldet habe.
Wir sollten uns mal wieder treffen.
Hast du am Wochenende schon etwas vor?
Ich lade dich zum Essen ein.
Das Geschenk hat ihr sehr gut gefallen.
Wir feiern den Geburtstag im Garten.
Für die Feier brauchen wir noch Stühle.
Bringst du einen Salat mit?
Die Gäste kommen um sieben.
Es war ein wunderschöner Abend.
Danke für deine Hilfe, das war sehr nett.
Gern geschehen, das habe ich doch gern gemacht.
Ich habe heute im Supermarkt eine alte Schulfreundin getroffen.
Der Laden hat neue Öffnungszeiten.
Im Schlussverkauf ist alles um die Hälfte billiger.
Die Hose passt mir leider nicht mehr.
Ich brauche neue Winterschuhe.
Kann ich mit Karte bezahlen?
Das ist mir zu teuer.
Haben Sie das auch in einer anderen Farbe?
Die Schlange an der Kasse ist endlos lang.
Ich habe meine Einkaufstasche zu Hause vergessen.
Wir brauchen dringend neues Spülmittel.
Im Bad ist das Toilettenpapier alle.
Der Staubsauger macht komische Geräusche.
Die Waschmaschine ist gerade fertig geworden.
Häng die Wäsche bitte draußen auf, die Sonne scheint.
Ich bügle nicht gern.
Die Fenster sind schon wieder schmutzig.
Wir haben endlich einen Termin für den Umzug.
Die neue Wohnung hat einen großen Balkon.
Unsere Straße ist am Abend sehr ruhig.
Gegenüber hat eine neue Eisdiele aufgemacht.
Das Rathaus wird gerade renoviert.
Die Kirche im Dorf ist über siebenhundert Jahre alt.
Am Marktplatz steht ein großer Brunnen.
Die Brücke ist nur für Fußgänger.
Im Park gibt es einen kleinen Teich mit Enten.
Auf dem Spielplatz ist heute viel los.
Die Bibliothek hat eine gemütliche Leseecke.
Wir wohnen ganz in der Nähe vom Bahnhof.
Meine Eltern wohnen auf dem Land.
Das Dorf hat nur einen kleinen Laden.
In der Stadt ist mir zu viel Verkehr.
Der Ausblick aus dem Fenster ist wunderschön.
Am Abend sitzen wir gern auf der Terrasse.
Die Grillsaison ist eröffnet.
Wer kümmert sich um die Getränke?
Das Feuer im Kamin knistert gemütlich.
Im Winter trinke ich gern heißen Tee mit Honig.
Draußen ist es stockdunkel.
Mach bitte das Licht im Treppenhaus an.
Gute Nacht und schlaf gut.
Träum was Schönes.
Ich bin gleich eingeschlafen.
Heute Nacht hat es gestürmt.
Ein Ast ist auf das Auto gefallen.
Die Feuerwehr war schnell da.
Zum Glück ist niemandem etwas passiert.
Die Polizei hat die Straße gesperrt.
Der Krankenwagen fuhr mit Blaulicht vorbei.
Ich habe meinen Ausweis verloren.
Das Fundbüro ist im Rathaus.
Bei der Bank muss man jetzt einen Termin machen.
Ich muss noch Geld abheben.
Der Automat hat meine Karte nicht angenommen.
Die Überweisung ist schon unterwegs.
Das Formular ist ziemlich kompliziert.
Auf dem Amt musste ich eine Stunde warten.
Ich habe den Antrag gestern abgeschickt.
Der Brief ist leider zurückgekommen.
Wie ist deine neue Adresse?
Schreib mir doch mal wieder.
Meine Großmutter erzählt gern von ihrer Kindheit.
Früher gab es hier noch eine Mühle.
Mein Großvater war Schreiner.
Das Foto ist schon über fünfzig Jahre alt.
Wir haben alte Briefe auf dem Dachboden gefunden.
Die Uhr hat meinem Urgroßvater gehört.
Sonntags gab es bei uns immer Braten.
Im Sommer waren wir jedes Jahr an der Ostsee.
Als Kind hatte ich Angst vor Gewittern.
Die Zeit vergeht wie im Flug.
Ich kann es kaum erwarten.
Geduld ist nicht gerade meine Stärke.
Manchmal braucht man einfach ein bisschen Ruhe.
Ein Spaziergang an der frischen Luft tut gut.
Lachen ist die beste Medizin.
Wer zuletzt lacht, lacht am besten.
Morgenstund hat Gold im Mund.
Übung macht den Meister.
Aller Anfang ist schwer.
Ende gut, alles gut.
"""

# Frames whose slots always fit: "Wenn …, …" pairs written together.
IF_PAIRS = {
    "Wenn es morgen regnet": [
        "bleiben wir zu Hause", "gehen wir ins Museum", "fällt das Picknick aus",
        "nehme ich den Bus",
    ],
    "Wenn du Zeit hast": [
        "komm doch auf einen Kaffee vorbei", "kannst du mir beim Umzug helfen",
        "gehen wir zusammen einkaufen", "ruf mich einfach an",
    ],
    "Wenn das Wetter schön bleibt": [
        "fahren wir an den See", "grillen wir am Abend im Garten",
        "machen wir eine Radtour", "frühstücken wir auf dem Balkon",
    ],
    "Wenn ich mit der Arbeit fertig bin": [
        "gehe ich noch einkaufen", "rufe ich dich an", "hole ich die Kinder ab",
        "mache ich einen Spaziergang",
    ],
    "Wenn der Zug pünktlich ist": [
        "bin ich um sechs zu Hause", "schaffe ich den Anschluss", "treffen wir uns am Bahnhof",
    ],
    "Wenn du Hunger hast": [
        "steht im Kühlschrank noch Suppe", "nimm dir ein Stück Kuchen", "koche ich uns schnell etwas",
    ],
    "Wenn die Kinder schlafen": [
        "schauen wir einen Film", "trinken wir noch ein Glas Wein", "lese ich ein paar Seiten",
    ],
    "Wenn du in die Stadt fährst": [
        "bring mir bitte Briefmarken mit", "kannst du das Paket zur Post bringen",
        "schau doch mal im Buchladen vorbei",
    ],
    "Wenn es dunkel wird": [
        "mach bitte das Licht an", "gehen die Laternen an", "wird es draußen schnell kalt",
    ],
    "Wenn das Telefon klingelt": [
        "geh bitte ran", "sag, dass ich später zurückrufe", "nimm eine Nachricht auf",
    ],
    "Wenn der Schnee liegen bleibt": [
        "gehen wir Schlitten fahren", "bauen wir einen Schneemann", "lassen wir das Auto stehen",
    ],
    "Wenn ich in Rente bin": [
        "reise ich um die Welt", "lerne ich endlich Klavier", "ziehe ich ans Meer",
    ],
    "Wenn du Fragen hast": [
        "melde dich einfach", "frag ruhig jederzeit", "schreib mir eine Nachricht",
    ],
    "Sobald ich zu Hause bin": [
        "koche ich uns einen Tee", "schicke ich dir die Fotos", "ziehe ich mir bequeme Sachen an",
    ],
    "Bevor wir losfahren": [
        "müssen wir noch tanken", "schalte ich alle Lampen aus", "packen wir etwas zu essen ein",
    ],
    "Nachdem wir gegessen haben": [
        "spülen wir gemeinsam ab", "gehen wir noch ein Stück spazieren", "gibt es Kaffee und Kuchen",
    ],
    "Weil der Aufzug kaputt ist": [
        "müssen wir die Treppe nehmen", "tragen wir die Kisten zu Fuß nach oben",
    ],
    "Obwohl es kalt war": [
        "sind wir im See geschwommen", "haben wir draußen gefrühstückt", "war der Markt voller Leute",
    ],
    "Als ich nach Hause kam": [
        "war das Essen schon fertig", "lag ein Brief auf dem Tisch", "schliefen alle schon",
    ],
    "Während du einkaufst": [
        "räume ich die Küche auf", "bringe ich die Kinder ins Bett", "hole ich die Wäsche rein",
    ],
}


def capital_join(condition, main):
    return f"{condition}, {main}."


def build():
    sentences = []
    sentences += [line for line in SINGLES.strip().split("\n") if line.strip()]
    for person in PEOPLE:
        for habit in HABITS:
            sentences.append(habit_for(person, habit))
    for time in PLAN_TIMES:
        for activity, unfit in PLANS:
            if time not in unfit:
                sentences.append(f"{time} {activity}.")
    for time in PAST_TIMES:
        for event in PAST:
            sentences.append(f"{time} {event}.")
    for start, end in CLAUSE_STARTS:
        for clause in CLAUSES:
            unwelcome = clause.startswith("-")
            if unwelcome and start.startswith("Ich hoffe"):
                continue
            sentences.append(f"{start} {clause.lstrip('-')}{end}")
    for start, end in TO_DO_STARTS:
        for item in TO_DO:
            sentences.append(f"{start} {item}{end}")
    for start in FAVOUR_STARTS:
        for text in FAVOURS:
            sentences.append(favour(start, text))
    for form in range(3):
        for thing in LOST_THINGS:
            for place in PLACES:
                sentences.append(lying(thing, place, form))
    for time in MEET_TIMES:
        for place in MEET_PLACES:
            sentences.append(f"Wir treffen uns {time} {place}.")
    for frame in CITY_FRAMES:
        for city in CITIES:
            sentences.append(frame.format(city))
    for frame in DISH_FRAMES:
        for dish in DISHES:
            sentences.append(frame.format(dish))
    for condition, mains in IF_PAIRS.items():
        for main in mains:
            sentences.append(capital_join(condition, main))

    unique = []
    seen = set()
    for sentence in sentences:
        key = sentence.lower()
        if key not in seen:
            seen.add(key)
            unique.append(sentence)
    return unique


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "sentence_bank_de.txt")
    sentences = build()
    with open(target, "w", encoding="utf-8", newline="\n") as out:
        for sentence in sentences:
            out.write(sentence + "\n")
    print(f"{len(sentences)} sentences written to {target}")


if __name__ == "__main__":
    main()
