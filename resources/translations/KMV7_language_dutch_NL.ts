<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>DialogCalibrate</name>
    <message>
        <source>Microphone calibration</source>
        <translation>Microfoonkalibratie</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialoog</translation>
    </message>
    <message>
        <source>ERROR MESSAGE TCP</source>
        <translation>FOUTMELDING TCP</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuratie</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historie</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informatie</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limiter</translation>
    </message>
    <message>
        <source>TimeSlots</source>
        <translation>Tijdsloten</translation>
    </message>
    <message>
        <source>Bypass calender</source>
        <translation>Bypasskalender</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Eigenaar</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Systeem</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>GroupBox</translation>
    </message>
    <message>
        <source>Tovel Website</source>
        <translation>Website van Tovel</translation>
    </message>
    <message>
        <source>Event Logging</source>
        <translation>Gebeurtenissen</translation>
    </message>
    <message>
        <source>Sample Logging</source>
        <translation>Meetwaarden</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Afdrukken</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporteren</translation>
    </message>
    <message>
        <source>MIC</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>dBA</source>
        <translation>dBA</translation>
    </message>
    <message>
        <source>SPL</source>
        <translation>SPL</translation>
    </message>
    <message>
        <source>dBC</source>
        <translation>dBC</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Leq1</source>
        <translation>Leq1</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Leq2</source>
        <translation>Leq2</translation>
    </message>
    <message>
        <source>LINE</source>
        <translation>LIJN</translation>
    </message>
    <message>
        <source>dBu</source>
        <translation>dBu</translation>
    </message>
    <message>
        <source>Timeslot 1</source>
        <translation>Tijdslot 1</translation>
    </message>
    <message>
        <source>Audio present</source>
        <translation>Audio aanwezig</translation>
    </message>
    <message>
        <source>Reduction</source>
        <translation>Reductie</translation>
    </message>
    <message>
        <source>Timeslot 2</source>
        <translation>Tijdslot 2</translation>
    </message>
    <message>
        <source>Audio reduction</source>
        <translation>Audioreductie</translation>
    </message>
    <message>
        <source>Timeslot 3</source>
        <translation>Tijdslot 3</translation>
    </message>
    <message>
        <source>Overload</source>
        <translation>Overbelasting</translation>
    </message>
    <message>
        <source>Sanction</source>
        <translation>Sanctie</translation>
    </message>
    <message>
        <source>Bypass</source>
        <translation>Bypass</translation>
    </message>
    <message>
        <source>Select Date</source>
        <translation>Kies datum</translation>
    </message>
    <message>
        <source>dddd d MMMM yyyy</source>
        <translation>dddd d MMMM yyyy</translation>
    </message>
    <message>
        <source>Events history</source>
        <translation>Gebeurtenissenhistorie</translation>
    </message>
    <message>
        <source>TimeSlot 1</source>
        <translation>Tijdslot 1</translation>
    </message>
    <message>
        <source>TimeSlot 2</source>
        <translation>Tijdslot 2</translation>
    </message>
    <message>
        <source>TimeSlot 3</source>
        <translation>Tijdslot 3</translation>
    </message>
    <message>
        <source>Copy from</source>
        <translation>Kopieer van</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Zondag</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Maandag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dinsdag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Woensdag</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donderdag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vrijdag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Zaterdag</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Standaard herstellen</translation>
    </message>
    <message>
        <source>Time Adjust</source>
        <translation>Tijd instellen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tijd</translation>
    </message>
    <message>
        <source>Timezone</source>
        <translation>Tijdzone</translation>
    </message>
    <message>
        <source>Daylight saving time</source>
        <translation>Zomertijd</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Actief</translation>
    </message>
    <message>
        <source>Sync KMV-7 clock</source>
        <translation>KMV-7-klok gelijkzetten</translation>
    </message>
    <message>
        <source>Display Graph</source>
        <translation>Grafiek weergeven</translation>
    </message>
    <message>
        <source>Sample history</source>
        <translation>Meethistorie</translation>
    </message>
    <message>
        <source>Service password</source>
        <translation>Servicewachtwoord</translation>
    </message>
    <message>
        <source>Enter service password</source>
        <translation>Voer het servicewachtwoord in</translation>
    </message>
    <message>
        <source>Unlock service mode</source>
        <translation>Servicemodus ontgrendelen</translation>
    </message>
    <message>
        <source>Microphone serial number</source>
        <translation>Serienummer van de microfoon</translation>
    </message>
    <message>
        <source>Enter serial number</source>
        <translation>Voer het serienummer in</translation>
    </message>
    <message>
        <source>Save SerialNumber</source>
        <translation>Serienummer opslaan</translation>
    </message>
    <message>
        <source>Microphone calibration</source>
        <translation>Microfoonkalibratie</translation>
    </message>
    <message>
        <source>Connect microphone to XLR input and apply 94dBSPL reference signal to the microphone to measure sensitivity</source>
        <translation>Sluit de microfoon aan op de XLR-ingang en bied de microfoon een referentiesignaal van 94 dB SPL aan om de gevoeligheid te meten</translation>
    </message>
    <message>
        <source>Sensitivity calibration</source>
        <translation>Gevoeligheid kalibreren</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Serienummer</translation>
    </message>
    <message>
        <source>Clear all memory</source>
        <translation>Geheugen wissen</translation>
    </message>
    <message>
        <source>Clear all memory, including sound sample data and event logging</source>
        <translation>Het volledige geheugen wissen, inclusief de meetwaarden en het gebeurtenissenlogboek</translation>
    </message>
    <message>
        <source>Delete all memory banks</source>
        <translation>Alle geheugenbanken wissen</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Applicatie</translation>
    </message>
    <message>
        <source>Bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message>
        <source>Reboot and start application</source>
        <translation>Herstarten en de applicatie starten</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Herstarten</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Bestandsnaam</translation>
    </message>
    <message>
        <source>Select a firmware (hex) file</source>
        <translation>Kies een firmwarebestand (hex)</translation>
    </message>
    <message>
        <source>Select firmware file</source>
        <translation>Firmwarebestand kiezen</translation>
    </message>
    <message>
        <source>Start updating firmware</source>
        <translation>Firmware-update starten</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>Netwerkinstellingen</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC-adres</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-adres</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation>Subnet</translation>
    </message>
    <message>
        <source>Gateway Address</source>
        <translation>Gateway-adres</translation>
    </message>
    <message>
        <source>Send TCP settings</source>
        <translation>TCP-instellingen verzenden</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation>Instellingen opslaan</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Back-up maken</translation>
    </message>
    <message>
        <source>Load settings</source>
        <translation>Instellingen laden</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Terugzetten</translation>
    </message>
    <message>
        <source>Default settings</source>
        <translation>Standaardinstellingen</translation>
    </message>
    <message>
        <source>Restore factory default</source>
        <translation>Fabrieksinstellingen herstellen</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Apparaat</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Serienummer</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Product support</source>
        <translation>Productondersteuning</translation>
    </message>
    <message>
        <source>
For questions about the KMV limiter series, accessories and other products, please contact:

Example Company B.V. (placeholder name)

    Example Street 1 (placeholder address)
    1234 AB Example Town
    Example Country

    Telephone: +00 000 000 0000 (placeholder)
    Email: support@example.com
    Internet: www.example.com

</source>
        <translation>
Voor vragen over de KMV-limiterserie, accessoires en andere producten kunt u contact opnemen met:

Voorbeeldbedrijf B.V. (fictieve naam)

    Voorbeeldstraat 1 (fictief adres)
    1234 AB Voorbeeldstad
    Voorbeeldland

    Telefoon: +00 000 000 0000 (fictief nummer)
    E-mail: support@example.com
    Internet: www.example.com

</translation>
    </message>
    <message>
        <source>Owner information</source>
        <translation>Gegevens van de eigenaar</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Bedrijf</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Locatie</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contactpersoon</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Functie</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straat</translation>
    </message>
    <message>
        <source>ZIP-code</source>
        <translation>Postcode</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Plaats</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefoon</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Limiter mode</source>
        <translation>Limitermodus</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Limiter settings</source>
        <translation>Limiterinstellingen</translation>
    </message>
    <message>
        <source>Maximum level dBA</source>
        <translation>Maximaal niveau dBA</translation>
    </message>
    <message>
        <source>Maximum level dBC</source>
        <translation>Maximaal niveau dBC</translation>
    </message>
    <message>
        <source>Input threshold</source>
        <translation>Ingangsdrempel</translation>
    </message>
    <message>
        <source>Output attenuation</source>
        <translation>Uitgangsverzwakking</translation>
    </message>
    <message>
        <source>Maximum reduction</source>
        <translation>Maximale reductie</translation>
    </message>
    <message>
        <source>Microphone settings</source>
        <translation>Microfooninstellingen</translation>
    </message>
    <message>
        <source>Microphone correction</source>
        <translation>Microfooncorrectie</translation>
    </message>
    <message>
        <source>Microphone sensitivity</source>
        <translation>Microfoongevoeligheid</translation>
    </message>
    <message>
        <source> mV/Pa</source>
        <translation> mV/Pa</translation>
    </message>
    <message>
        <source>Microphone gain</source>
        <translation>Microfoonversterking</translation>
    </message>
    <message>
        <source>Sanction settings</source>
        <translation>Sanctie-instellingen</translation>
    </message>
    <message>
        <source>Time untill sanction</source>
        <translation>Tijd tot sanctie</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>Sanction time</source>
        <translation>Sanctieduur</translation>
    </message>
    <message>
        <source>Sanction after tamper</source>
        <translation>Sanctie na sabotage</translation>
    </message>
    <message>
        <source>Sanction when date is expired</source>
        <translation>Sanctie na de vervaldatum</translation>
    </message>
    <message>
        <source>dd-MM-yyyy</source>
        <translation>dd-MM-yyyy</translation>
    </message>
    <message>
        <source>Bypass calendar</source>
        <translation>Bypasskalender</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Begindatum</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Begintijd</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Einddatum</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Eindtijd</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Jaarlijks</translation>
    </message>
    <message>
        <source>Display view</source>
        <translation>Weergave op het display</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>Linksboven</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>Rechtsboven</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Linksonder</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Rechtsonder</translation>
    </message>
    <message>
        <source>External display</source>
        <translation>Extern display</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Display 1 (large)</source>
        <translation>Display 1 (groot)</translation>
    </message>
    <message>
        <source>Bar</source>
        <translation>Balk</translation>
    </message>
    <message>
        <source>Display 2 (small left)</source>
        <translation>Display 2 (klein, links)</translation>
    </message>
    <message>
        <source>Display 3 (small right)</source>
        <translation>Display 3 (klein, rechts)</translation>
    </message>
    <message>
        <source>Leq value 1</source>
        <translation>Leq-waarde 1</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Leq filter</source>
        <translation>Leq-filter</translation>
    </message>
    <message>
        <source>Leq window</source>
        <translation>Leq-venster</translation>
    </message>
    <message>
        <source>Leq value 2</source>
        <translation>Leq-waarde 2</translation>
    </message>
    <message>
        <source>KMV-7</source>
        <translation>KMV-7</translation>
    </message>
    <message>
        <source>configurator</source>
        <translation>configurator</translation>
    </message>
    <message>
        <source>@</source>
        <translation>@</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbonden</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>geen antwoord</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>???</source>
        <translation>???</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>niet verbonden</translation>
    </message>
    <message>
        <source>Applicaton</source>
        <translation>Applicatie</translation>
    </message>
    <message>
        <source>Settings file</source>
        <translation>Instellingenbestand</translation>
    </message>
    <message>
        <source>Save settings file</source>
        <translation>Instellingenbestand opslaan</translation>
    </message>
    <message>
        <source>Settings not saved</source>
        <translation>Instellingen niet opgeslagen</translation>
    </message>
    <message>
        <source>The settings could not be written to %1.</source>
        <translation>De instellingen konden niet naar %1 worden geschreven.</translation>
    </message>
    <message>
        <source>Open settings file</source>
        <translation>Instellingenbestand openen</translation>
    </message>
    <message>
        <source>Settings not loaded</source>
        <translation>Instellingen niet geladen</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read.</source>
        <translation>Het instellingenbestand %1 kon niet worden gelezen.</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Bestand opslaan</translation>
    </message>
    <message>
        <source>Comma separated values</source>
        <translation>Kommagescheiden waarden</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Exporteren mislukt</translation>
    </message>
    <message>
        <source>The graph could not be written to %1.</source>
        <translation>De grafiek kon niet naar %1 worden geschreven.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Leeg</translation>
    </message>
    <message>
        <source>Time Caroussel</source>
        <translation>Tijd carrousel</translation>
    </message>
    <message>
        <source>Line Unweighted</source>
        <translation>Lijn ongewogen</translation>
    </message>
    <message>
        <source>Line A-weighted</source>
        <translation>Lijn A-gewogen</translation>
    </message>
    <message>
        <source>Line C-weighted</source>
        <translation>Lijn C-gewogen</translation>
    </message>
    <message>
        <source>Mic dB(Z) (Slow)</source>
        <translation>Mic dB(Z) (traag)</translation>
    </message>
    <message>
        <source>Mic dB(A) (Slow)</source>
        <translation>Mic dB(A) (traag)</translation>
    </message>
    <message>
        <source>Mic dB(C) (Slow)</source>
        <translation>Mic dB(C) (traag)</translation>
    </message>
    <message>
        <source>VCA Gain</source>
        <translation>VCA-versterking</translation>
    </message>
    <message>
        <source>A-weighted</source>
        <translation>A-gewogen</translation>
    </message>
    <message>
        <source>C-weighted</source>
        <translation>C-gewogen</translation>
    </message>
    <message>
        <source>Unweighted</source>
        <translation>Ongewogen</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Seconden</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Uitgeschakeld</translation>
    </message>
    <message>
        <source>KMV-R20</source>
        <translation>KMV-R20</translation>
    </message>
    <message>
        <source>KMV-R31</source>
        <translation>KMV-R31</translation>
    </message>
    <message>
        <source>KMV-X9</source>
        <translation>KMV-X9</translation>
    </message>
    <message>
        <source>dB(A)</source>
        <translation>dB(A)</translation>
    </message>
    <message>
        <source>dB(C)</source>
        <translation>dB(C)</translation>
    </message>
    <message>
        <source>Fast response</source>
        <translation>Snelle reactie</translation>
    </message>
    <message>
        <source>Slow response</source>
        <translation>Trage reactie</translation>
    </message>
    <message>
        <source>Live limiter</source>
        <translation>Live-begrenzer</translation>
    </message>
    <message>
        <source>Line limiter</source>
        <translation>Lijnbegrenzer</translation>
    </message>
    <message>
        <source>dBSPL</source>
        <translation>dBSPL</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Lijn</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Piek</translation>
    </message>
    <message>
        <source>dB(A) max</source>
        <translation>dB(A) max</translation>
    </message>
    <message>
        <source>dB(C) max</source>
        <translation>dB(C) max</translation>
    </message>
    <message>
        <source>Event description</source>
        <translation>Omschrijving gebeurtenis</translation>
    </message>
    <message>
        <source>Settings not sent</source>
        <translation>Instellingen niet verzonden</translation>
    </message>
    <message>
        <source>The changes to the %1 were not sent to the device.</source>
        <translation>De wijzigingen in de %1 zijn niet naar het apparaat verzonden.</translation>
    </message>
    <message>
        <source>Do you want to load default settings</source>
        <translation>Wilt u de standaardinstellingen laden</translation>
    </message>
    <message>
        <source>Firmware update running</source>
        <translation>Firmware-update bezig</translation>
    </message>
    <message>
        <source>Closing the window stops the firmware update of the KMV-7.</source>
        <translation>Als u het venster sluit, stopt de firmware-update van de KMV-7.</translation>
    </message>
    <message>
        <source>The KMV-7 will stay in its bootloader until the update is run again. Close the window all the same?</source>
        <translation>De KMV-7 blijft in zijn bootloader tot de update opnieuw wordt uitgevoerd. Het venster toch sluiten?</translation>
    </message>
    <message>
        <source>The bootloader of the KMV-7 stays incomplete until the update is run again. Close the window all the same?</source>
        <translation>De bootloader van de KMV-7 blijft onvolledig tot de update opnieuw wordt uitgevoerd. Het venster toch sluiten?</translation>
    </message>
    <message>
        <source>Owner information not sent</source>
        <translation>Eigenaarsgegevens niet verzonden</translation>
    </message>
    <message>
        <source>The owner information is %1 characters long; the KMV-7 takes at most %2.</source>
        <translation>De eigenaarsgegevens zijn %1 tekens lang; de KMV-7 neemt er hoogstens %2 aan.</translation>
    </message>
    <message>
        <source>Shorten some of the fields and press Update again.</source>
        <translation>Maak enkele velden korter en druk opnieuw op Bijwerken.</translation>
    </message>
    <message>
        <source>Service mode</source>
        <translation>Servicemodus</translation>
    </message>
    <message>
        <source>No service code is set up for this program.</source>
        <translation>Voor dit programma is geen servicecode ingesteld.</translation>
    </message>
    <message>
        <source>Set one with the command: KMV7 --set-service-code</source>
        <translation>Stel er een in met het commando: KMV7 --set-service-code</translation>
    </message>
    <message>
        <source>Open Hex File</source>
        <translation>Hex-bestand openen</translation>
    </message>
    <message>
        <source>Hex file (*.hex);;All Files (*)</source>
        <translation>Hex-bestand (*.hex);;Alle bestanden (*)</translation>
    </message>
    <message>
        <source>WARNING! - No firmware file loaded

Make sure to select a firmware file (*.hex) first.</source>
        <translation>WAARSCHUWING! - Geen firmwarebestand geladen

Kies eerst een firmwarebestand (*.hex).</translation>
    </message>
    <message>
        <source>WARNING! - Combination hex file loaded

Update is cancelled. Make sure to load application or bootloader file.</source>
        <translation>WAARSCHUWING! - Gecombineerd hex-bestand geladen

De update is geannuleerd. Laad een applicatie- of bootloaderbestand.</translation>
    </message>
    <message>
        <source>WARNING! - No valid hex file loaded

Update is cancelled. Make sure to load application or bootloader file.</source>
        <translation>WAARSCHUWING! - Geen geldig hex-bestand geladen

De update is geannuleerd. Laad een applicatie- of bootloaderbestand.</translation>
    </message>
    <message>
        <source>%1 holds no settings for the KMV-7.</source>
        <translation>%1 bevat geen instellingen voor de KMV-7.</translation>
    </message>
    <message>
        <source>Nothing was changed. Choose a settings file (*.w57) saved by this program.</source>
        <translation>Er is niets gewijzigd. Kies een instellingenbestand (*.w57) dat met dit programma is opgeslagen.</translation>
    </message>
    <message>
        <source>Settings loaded</source>
        <translation>Instellingen geladen</translation>
    </message>
    <message>
        <source>%1 of %2 settings groups were loaded from %3 and are shown on the pages.</source>
        <translation>%1 van %2 instellingsgroepen zijn geladen uit %3 en worden op de pagina&apos;s getoond.</translation>
    </message>
    <message>
        <source>Nothing was sent to the KMV-7: it keeps its own settings until you change a value on a page, which sends the loaded settings of that group.</source>
        <translation>Er is niets naar de KMV-7 verzonden: deze houdt zijn eigen instellingen tot u een waarde op een pagina wijzigt, waarna de geladen instellingen van die groep worden verzonden.</translation>
    </message>
    <message>
        <source>%1 is too large for a settings file.</source>
        <translation>%1 is te groot voor een instellingenbestand.</translation>
    </message>
    <message>
        <source>A settings file holds a few kilobytes; files over %1 MiB are not read.</source>
        <translation>Een instellingenbestand is enkele kilobytes groot; bestanden groter dan %1 MiB worden niet gelezen.</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Instellingen niet gelezen</translation>
    </message>
    <message>
        <source>The KMV-7 did not report the settings of these pages: %1.</source>
        <translation>De KMV-7 heeft de instellingen van deze pagina&apos;s niet gemeld: %1.</translation>
    </message>
    <message>
        <source>The KMV-7 has not reported its owner information since it was connected.</source>
        <translation>De KMV-7 heeft zijn eigenaarsgegevens niet gemeld sinds hij werd verbonden.</translation>
    </message>
    <message>
        <source>Connect the device again, and press Update once the page shows its information.</source>
        <translation>Verbind het apparaat opnieuw en druk op Bijwerken zodra de pagina zijn gegevens toont.</translation>
    </message>
    <message>
        <source>Their controls stay disabled, and their changes cannot be sent to the device until it has reported them. The program goes on asking the device for them.</source>
        <translation>Hun bedieningselementen blijven uitgeschakeld, en hun wijzigingen kunnen niet naar het apparaat worden verzonden tot het ze heeft gemeld. Het programma blijft het apparaat erom vragen.</translation>
    </message>
    <message>
        <source>The KMV-7 has not reported its settings yet.</source>
        <translation>De KMV-7 heeft zijn instellingen nog niet gemeld.</translation>
    </message>
    <message>
        <source>Save the settings once the pages show the device&apos;s values.</source>
        <translation>Sla de instellingen op zodra de pagina&apos;s de waarden van het apparaat tonen.</translation>
    </message>
    <message>
        <source>Settings saved in part</source>
        <translation>Instellingen gedeeltelijk opgeslagen</translation>
    </message>
    <message>
        <source>%1 was saved without the settings of these pages, which the KMV-7 has not reported: %2.</source>
        <translation>%1 is opgeslagen zonder de instellingen van deze pagina&apos;s, die de KMV-7 niet heeft gemeld: %2.</translation>
    </message>
    <message>
        <source>Loading the file leaves those pages as they are.</source>
        <translation>Bij het laden van het bestand blijven die pagina&apos;s zoals ze zijn.</translation>
    </message>
    <message>
        <source>Changes not confirmed</source>
        <translation>Wijzigingen niet bevestigd</translation>
    </message>
    <message>
        <source>The KMV-7 was connected anew before it had confirmed your changes on these pages: %1.</source>
        <translation>De KMV-7 werd opnieuw verbonden voordat hij uw wijzigingen op deze pagina&apos;s had bevestigd: %1.</translation>
    </message>
    <message>
        <source>They may not have reached the device, and were not sent again. The pages now show the device&apos;s own settings: check them, and make the changes again where they are missing.</source>
        <translation>Ze hebben het apparaat mogelijk niet bereikt en zijn niet opnieuw verzonden. De pagina&apos;s tonen nu de eigen instellingen van het apparaat: controleer ze en breng de wijzigingen opnieuw aan waar ze ontbreken.</translation>
    </message>
    <message>
        <source>Not loaded:</source>
        <translation>Niet geladen:</translation>
    </message>
    <message>
        <source>the page has not been read from the KMV-7 yet</source>
        <translation>de pagina is nog niet uit de KMV-7 gelezen</translation>
    </message>
    <message>
        <source>a value outside what the page can show (%1)</source>
        <translation>een waarde buiten wat de pagina kan tonen (%1)</translation>
    </message>
    <message>
        <source>its line could not be read</source>
        <translation>de regel kon niet worden gelezen</translation>
    </message>
    <message>
        <source>not in the file</source>
        <translation>niet in het bestand</translation>
    </message>
    <message>
        <source>The settings of these pages were left out as well, as they are too long for a settings file: %1.</source>
        <translation>Ook de instellingen van deze pagina&apos;s zijn weggelaten, omdat ze te lang zijn voor een instellingenbestand: %1.</translation>
    </message>
    <message>
        <source>%1 was saved without the settings of these pages, which are too long for a settings file: %2.</source>
        <translation>%1 is opgeslagen zonder de instellingen van deze pagina&apos;s, die te lang zijn voor een instellingenbestand: %2.</translation>
    </message>
    <message>
        <source>A line of a settings file holds at most %1 characters. Loading the file leaves those pages as they are.</source>
        <translation>Een regel van een instellingenbestand bevat hoogstens %1 tekens. Bij het laden van het bestand blijven die pagina&apos;s zoals ze zijn.</translation>
    </message>
    <message>
        <source>Choose a module</source>
        <translation>Kies een module</translation>
    </message>
    <message>
        <source>Several network modules of a KMV-7 were found: choose the one to connect to.</source>
        <translation>Er zijn meerdere netwerkmodules van een KMV-7 gevonden: kies de module waarmee verbinding wordt gemaakt.</translation>
    </message>
    <message>
        <source>No answer from the KMV-7 for this day</source>
        <translation>Geen antwoord van de KMV-7 voor deze dag</translation>
    </message>
    <message>
        <source>Graph exported to %1</source>
        <translation>Grafiek geëxporteerd naar %1</translation>
    </message>
    <message>
        <source>Graph exported in part</source>
        <translation>Grafiek gedeeltelijk geëxporteerd</translation>
    </message>
    <message>
        <source>The KMV-7 has not sent these curves of the day: %1.</source>
        <translation>De KMV-7 heeft deze curven van de dag niet verzonden: %1.</translation>
    </message>
    <message>
        <source>Their fields in %1 are empty.</source>
        <translation>Hun velden in %1 zijn leeg.</translation>
    </message>
    <message>
        <source>The KMV-7 has restored its factory defaults.</source>
        <translation>De KMV-7 heeft zijn fabrieksinstellingen hersteld.</translation>
    </message>
    <message>
        <source>It has restarted and been read again: the pages show its settings now.</source>
        <translation>Hij is opnieuw gestart en opnieuw uitgelezen: de pagina&apos;s tonen nu zijn instellingen.</translation>
    </message>
    <message>
        <source>Calibration cancelled: the KMV-7 was connected anew. Its microphone correction of %1 dB was given back.</source>
        <translation>Kalibratie geannuleerd: de KMV-7 werd opnieuw verbonden. Zijn microfooncorrectie van %1 dB werd teruggezet.</translation>
    </message>
    <message>
        <source>the unit that was calibrated</source>
        <translation>het gekalibreerde toestel</translation>
    </message>
    <message>
        <source>the unit %1 that was calibrated</source>
        <translation>het gekalibreerde toestel %1</translation>
    </message>
    <message>
        <source>Calibration cancelled: the KMV-7 was connected anew, and it is not known to be the unit calibrated. The microphone correction of %1 may have been left at 0 dB (it was %2 dB): connect it and check its correction.</source>
        <translation>Kalibratie geannuleerd: de KMV-7 werd opnieuw verbonden, en het is niet bekend of dit het gekalibreerde toestel is. De microfooncorrectie van %1 kan op 0 dB zijn blijven staan (ze was %2 dB): verbind het en controleer zijn correctie.</translation>
    </message>
    <message>
        <source>The calibration is done: the microphone sensitivity is now %1 mV/Pa.</source>
        <translation>De kalibratie is klaar: de microfoongevoeligheid is nu %1 mV/Pa.</translation>
    </message>
    <message>
        <source>The microphone correction of %1 dB was given back.</source>
        <translation>De microfooncorrectie van %1 dB werd teruggezet.</translation>
    </message>
    <message>
        <source>The KMV-7 runs its application.</source>
        <translation>De KMV-7 draait zijn applicatie.</translation>
    </message>
    <message>
        <source>The KMV-7 runs its application, version %1.</source>
        <translation>De KMV-7 draait zijn applicatie, versie %1.</translation>
    </message>
    <message>
        <source>The KMV-7 runs its bootloader.</source>
        <translation>De KMV-7 draait zijn bootloader.</translation>
    </message>
    <message>
        <source>Update the application to start it again.</source>
        <translation>Werk de applicatie bij om hem weer te starten.</translation>
    </message>
    <message>
        <source>The KMV-7 does not answer. Check its connection and its power supply.</source>
        <translation>De KMV-7 antwoordt niet. Controleer zijn verbinding en zijn voeding.</translation>
    </message>
    <message>
        <source>The bootloader of the KMV-7 was updated.</source>
        <translation>De bootloader van de KMV-7 is bijgewerkt.</translation>
    </message>
    <message>
        <source>The application of the KMV-7 was updated.</source>
        <translation>De applicatie van de KMV-7 is bijgewerkt.</translation>
    </message>
    <message>
        <source>Firmware updated</source>
        <translation>Firmware bijgewerkt</translation>
    </message>
    <message>
        <source>Settings saved to %1</source>
        <translation>Instellingen opgeslagen in %1</translation>
    </message>
    <message>
        <source>Web page not opened</source>
        <translation>Webpagina niet geopend</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a web address.</source>
        <translation>&quot;%1&quot; is geen webadres.</translation>
    </message>
    <message>
        <source>Only http and https addresses are opened. The address is the setting &quot;%1&quot; in %2.</source>
        <translation>Alleen http- en https-adressen worden geopend. Het adres is de instelling &quot;%1&quot; in %2.</translation>
    </message>
    <message>
        <source>The web page %1 could not be opened.</source>
        <translation>De webpagina %1 kon niet worden geopend.</translation>
    </message>
    <message>
        <source>No program for web addresses answered. Open the address in a web browser.</source>
        <translation>Geen programma voor webadressen reageerde. Open het adres in een webbrowser.</translation>
    </message>
</context>
<context>
    <name>QSoundPressureGraph</name>
    <message>
        <source>dB(A)</source>
        <translation>dB(A)</translation>
    </message>
    <message>
        <source>dB(C)</source>
        <translation>dB(C)</translation>
    </message>
    <message>
        <source>Leq1</source>
        <translation>Leq1</translation>
    </message>
    <message>
        <source>Leq2</source>
        <translation>Leq2</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Lijn</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Piek</translation>
    </message>
    <message>
        <source>dB(A) max</source>
        <translation>dB(A) max</translation>
    </message>
    <message>
        <source>dB(C) max</source>
        <translation>dB(C) max</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tijd</translation>
    </message>
    <message>
        <source>SoundPressure</source>
        <translation>Geluidsdruk</translation>
    </message>
    <message>
        <source>(dBSPL)</source>
        <translation>(dBSPL)</translation>
    </message>
    <message>
        <source>(dB)</source>
        <translation>(dB)</translation>
    </message>
    <message>
        <source>No data found</source>
        <translation>Geen gegevens gevonden</translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation>Tijdstip</translation>
    </message>
    <message>
        <source>level</source>
        <translation>niveau</translation>
    </message>
    <message>
        <source>%1 - incomplete, missing: %2</source>
        <translation>%1 - onvolledig, ontbrekend: %2</translation>
    </message>
</context>
<context>
    <name>UdpBroadcast</name>
    <message>
        <source>IoT devices found</source>
        <translation>Gevonden IoT-apparaten</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Fout: </translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialoog</translation>
    </message>
    <message>
        <source>Connect to host:</source>
        <translation>Verbinden met host:</translation>
    </message>
    <message>
        <source>ERROR MESSAGE TCP</source>
        <translation>FOUTMELDING TCP</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>cCalibrator</name>
    <message>
        <source>Please wait while calibrating...</source>
        <translation>Even geduld, bezig met kalibreren...</translation>
    </message>
    <message>
        <source>Invalid mic dBA level</source>
        <translation>Ongeldig microfoonniveau in dBA</translation>
    </message>
    <message>
        <source>Invalid microphone sensitivity level</source>
        <translation>Ongeldige microfoongevoeligheid</translation>
    </message>
    <message>
        <source>Calibration cancelled: the KMV-7 was connected anew</source>
        <translation>Kalibratie geannuleerd: de KMV-7 is opnieuw verbonden</translation>
    </message>
</context>
<context>
    <name>cFwUpdater</name>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>ERROR - Bootloader update failed!</source>
        <translation>FOUT - Update van de bootloader mislukt!</translation>
    </message>
    <message>
        <source>ERROR - Application update failed!</source>
        <translation>FOUT - Update van de applicatie mislukt!</translation>
    </message>
    <message>
        <source>An update is running.</source>
        <translation>Er loopt al een update.</translation>
    </message>
    <message>
        <source>No file is chosen.</source>
        <translation>Er is geen bestand gekozen.</translation>
    </message>
    <message>
        <source>The file could not be opened: %1.</source>
        <translation>Het bestand kon niet worden geopend: %1.</translation>
    </message>
    <message>
        <source>The file is not a valid Intel HEX file: %1.</source>
        <translation>Het bestand is geen geldig Intel HEX-bestand: %1.</translation>
    </message>
    <message>
        <source>The file holds no data.</source>
        <translation>Het bestand bevat geen gegevens.</translation>
    </message>
    <message>
        <source>Its one segment at %1 holds %2 bytes, more than the %3 bytes of a bootloader: it holds the bootloader and the application together.</source>
        <translation>Het enige segment op %1 bevat %2 bytes, meer dan de %3 bytes van een bootloader: het bevat de bootloader en de applicatie samen.</translation>
    </message>
    <message>
        <source>Segments in the file: %1, the last one at %2. An application image needs two segments with the second at %3, a bootloader image one segment at %4.</source>
        <translation>Segmenten in het bestand: %1, het laatste op %2. Een applicatiebestand heeft twee segmenten nodig, het tweede op %3; een bootloaderbestand één segment op %4.</translation>
    </message>
    <message>
        <source>The KMV-7 did not answer the start of the update.</source>
        <translation>De KMV-7 antwoordde niet op de start van de update.</translation>
    </message>
    <message>
        <source>The KMV-7 did not acknowledge page %1 of %2.</source>
        <translation>De KMV-7 heeft pagina %1 van %2 niet bevestigd.</translation>
    </message>
    <message>
        <source>The KMV-7 did not confirm the end of the update.</source>
        <translation>De KMV-7 heeft het einde van de update niet bevestigd.</translation>
    </message>
    <message>
        <source>The KMV-7 refused page %1 of %2: %3</source>
        <translation>De KMV-7 weigerde pagina %1 van %2: %3</translation>
    </message>
    <message>
        <source>The KMV-7 refused to start the update.</source>
        <translation>De KMV-7 weigerde de update te starten.</translation>
    </message>
    <message>
        <source>The KMV-7 reported the update as failed.</source>
        <translation>De KMV-7 meldde de update als mislukt.</translation>
    </message>
    <message>
        <source>The image ended before the KMV-7 had all of it.</source>
        <translation>Het bestand eindigde voordat de KMV-7 alles had ontvangen.</translation>
    </message>
</context>
<context>
    <name>cIntelHex</name>
    <message>
        <source>line %1: %2</source>
        <translation>regel %1: %2</translation>
    </message>
    <message>
        <source>the line is too long</source>
        <translation>de regel is te lang</translation>
    </message>
    <message>
        <source>the file ends without an end-of-file record</source>
        <translation>het bestand eindigt zonder end-of-file-record</translation>
    </message>
    <message>
        <source>the record is too short</source>
        <translation>het record is te kort</translation>
    </message>
    <message>
        <source>character %1 is not a hexadecimal digit</source>
        <translation>teken %1 is geen hexadecimaal cijfer</translation>
    </message>
    <message>
        <source>the record has %1 characters, its byte count %2 needs %3</source>
        <translation>het record heeft %1 tekens, het aantal bytes %2 vraagt er %3</translation>
    </message>
    <message>
        <source>the checksum does not match</source>
        <translation>de controlesom klopt niet</translation>
    </message>
    <message>
        <source>an address record must hold 2 bytes</source>
        <translation>een adresrecord moet 2 bytes bevatten</translation>
    </message>
    <message>
        <source>the record runs past the end of the address space</source>
        <translation>het record loopt voorbij het einde van de adresruimte</translation>
    </message>
    <message>
        <source>address 0x%1 is written a second time, line %2 wrote it</source>
        <translation>adres 0x%1 wordt een tweede keer beschreven, regel %2 beschreef het al</translation>
    </message>
</context>
<context>
    <name>cKMV7_Settings</name>
    <message>
        <source>Clear all memory</source>
        <translation>Al het geheugen wissen</translation>
    </message>
    <message>
        <source>All memory is succesfull erased.</source>
        <translation>Al het geheugen is met succes gewist.</translation>
    </message>
    <message>
        <source>limiter settings</source>
        <translation>begrenzerinstellingen</translation>
    </message>
    <message>
        <source>display settings</source>
        <translation>display-instellingen</translation>
    </message>
    <message>
        <source>time slots</source>
        <translation>tijdvakken</translation>
    </message>
    <message>
        <source>bypass rows</source>
        <translation>bypass-perioden</translation>
    </message>
    <message>
        <source>owner</source>
        <translation>eigenaarsgegevens</translation>
    </message>
    <message>
        <source>time zone</source>
        <translation>tijdzone</translation>
    </message>
    <message>
        <source>display all</source>
        <translation>display-indeling</translation>
    </message>
    <message>
        <source>external display</source>
        <translation>externe display</translation>
    </message>
    <message>
        <source>system device</source>
        <translation>systeemgegevens</translation>
    </message>
    <message>
        <source>network</source>
        <translation>netwerkinstellingen</translation>
    </message>
    <message>
        <source>The settings could not be encoded.</source>
        <translation>De instellingen konden niet worden gecodeerd.</translation>
    </message>
    <message>
        <source>The settings are too long to be sent to the device.</source>
        <translation>De instellingen zijn te lang om naar het apparaat te worden verzonden.</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-adres</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>Subnetmasker</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>TCP settings are not valid</source>
        <translation>TCP-instellingen zijn niet geldig</translation>
    </message>
    <message>
        <source>Check these fields: %1.</source>
        <translation>Controleer deze velden: %1.</translation>
    </message>
    <message>
        <source>An address needs four numbers from 0 to 255 separated by dots, and the subnet mask a continuous run of ones. Nothing was sent to the KMV-7.</source>
        <translation>Een adres bestaat uit vier getallen van 0 tot 255, gescheiden door punten, en het subnetmasker uit een aaneengesloten reeks enen. Er is niets naar de KMV-7 verzonden.</translation>
    </message>
    <message>
        <source>TCP settings are modified</source>
        <translation>TCP-instellingen zijn gewijzigd</translation>
    </message>
    <message>
        <source>New settings are applied after reboot</source>
        <translation>Nieuwe instellingen worden na een herstart toegepast</translation>
    </message>
    <message>
        <source>Do you want to reboot</source>
        <translation>Wilt u herstarten</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nieuw</translation>
    </message>
    <message>
        <source>mic gain</source>
        <translation>microfoonversterking</translation>
    </message>
    <message>
        <source>The device has not reported these settings since it was connected.</source>
        <translation>Het apparaat heeft deze instellingen niet gemeld sinds het werd verbonden.</translation>
    </message>
    <message>
        <source>%1: %2 is not one of %3</source>
        <translation>%1: %2 is niet een van %3</translation>
    </message>
    <message>
        <source>the zones of the list</source>
        <translation>de zones van de lijst</translation>
    </message>
    <message>
        <source>copy of day %1</source>
        <translation>kopie van dag %1</translation>
    </message>
    <message>
        <source>row %1 </source>
        <translation>rij %1 </translation>
    </message>
    <message>
        <source>Microphone removed</source>
        <translation>Microfoon verwijderd</translation>
    </message>
    <message>
        <source>Microphone detected</source>
        <translation>Microfoon gedetecteerd</translation>
    </message>
    <message>
        <source>Open cover</source>
        <translation>Deksel open</translation>
    </message>
    <message>
        <source>Cover closed</source>
        <translation>Deksel gesloten</translation>
    </message>
    <message>
        <source>No line level detected</source>
        <translation>Geen lijnniveau gedetecteerd</translation>
    </message>
    <message>
        <source>Line level detected</source>
        <translation>Lijnniveau gedetecteerd</translation>
    </message>
    <message>
        <source>Live mode active</source>
        <translation>Live-modus actief</translation>
    </message>
    <message>
        <source>Line mode active</source>
        <translation>Lijnmodus actief</translation>
    </message>
    <message>
        <source>Powerdown</source>
        <translation>Uitgeschakeld</translation>
    </message>
    <message>
        <source>Powerup</source>
        <translation>Ingeschakeld</translation>
    </message>
    <message>
        <source>Overload line level</source>
        <translation>Overbelasting lijnniveau</translation>
    </message>
    <message>
        <source>Line level normal</source>
        <translation>Lijnniveau normaal</translation>
    </message>
    <message>
        <source>Sanction active</source>
        <translation>Sanctie actief</translation>
    </message>
    <message>
        <source>Sanction inactive</source>
        <translation>Sanctie inactief</translation>
    </message>
    <message>
        <source>Configuration changed</source>
        <translation>Configuratie gewijzigd</translation>
    </message>
    <message>
        <source>Reset switch active</source>
        <translation>Resetschakelaar actief</translation>
    </message>
    <message>
        <source>Reset switch inactive</source>
        <translation>Resetschakelaar inactief</translation>
    </message>
    <message>
        <source>Email error</source>
        <translation>E-mailfout</translation>
    </message>
    <message>
        <source>Email ok</source>
        <translation>E-mail in orde</translation>
    </message>
    <message>
        <source>Storage error</source>
        <translation>Opslagfout</translation>
    </message>
    <message>
        <source>Storage ok</source>
        <translation>Opslag in orde</translation>
    </message>
    <message>
        <source>Ethernet link status changed</source>
        <translation>Status van de ethernetverbinding gewijzigd</translation>
    </message>
    <message>
        <source>Realtime clock error</source>
        <translation>Fout in de realtimeklok</translation>
    </message>
    <message>
        <source>Realtime clock ok</source>
        <translation>Realtimeklok in orde</translation>
    </message>
    <message>
        <source>Audio IN signal to high</source>
        <translation>Audio-ingangssignaal te hoog</translation>
    </message>
    <message>
        <source>Audio IN signal ok</source>
        <translation>Audio-ingangssignaal in orde</translation>
    </message>
    <message>
        <source>Sanction</source>
        <translation>Sanctie</translation>
    </message>
    <message>
        <source>Sanction - Cover</source>
        <translation>Sanctie - Deksel</translation>
    </message>
    <message>
        <source>Sanction - Microphone</source>
        <translation>Sanctie - Microfoon</translation>
    </message>
    <message>
        <source>Sanction - Clock</source>
        <translation>Sanctie - Klok</translation>
    </message>
    <message>
        <source>Sanction - Phase</source>
        <translation>Sanctie - Fase</translation>
    </message>
    <message>
        <source>Sanction - Multiple!!</source>
        <translation>Sanctie - Meerdere!!</translation>
    </message>
    <message>
        <source>%1: %2 is no date</source>
        <translation>%1: %2 is geen datum</translation>
    </message>
    <message>
        <source>%1: %2 is no time of day</source>
        <translation>%1: %2 is geen tijdstip</translation>
    </message>
    <message>
        <source>day %1 slot %2 </source>
        <translation>dag %1 tijdslot %2 </translation>
    </message>
</context>
<context>
    <name>cPageLimits</name>
    <message>
        <source>%1: %2 is outside %3 - %4</source>
        <translation>%1: %2 valt buiten %3 - %4</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>rij %1</translation>
    </message>
    <message>
        <source>%1: the page has %2 rows</source>
        <translation>%1: de pagina heeft %2 rijen</translation>
    </message>
    <message>
        <source>%1: the name has %2 characters, the page takes %3</source>
        <translation>%1: de naam heeft %2 tekens, de pagina neemt er %3</translation>
    </message>
    <message>
        <source>%1: the selector has no entry %2</source>
        <translation>%1: de keuzelijst heeft geen keuze %2</translation>
    </message>
    <message>
        <source>%1: the text has %2 characters, the page takes %3</source>
        <translation>%1: de tekst heeft %2 tekens, de pagina neemt er %3</translation>
    </message>
</context>
<context>
    <name>cTcpDialog</name>
    <message>
        <source>KMV-7 TCP</source>
        <translation>KMV-7 TCP</translation>
    </message>
    <message>
        <source>not a complete IPv4 address</source>
        <translation>geen volledig IPv4-adres</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Fout: </translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialoog</translation>
    </message>
    <message>
        <source>Connect to host (IP):</source>
        <translation>Verbinden met host (IP):</translation>
    </message>
    <message>
        <source>ERROR MESSAGE TCP</source>
        <translation>FOUTMELDING TCP</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>cTimeUnitLabel</name>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
</context>
<context>
    <name>cUserFile</name>
    <message>
        <source>A folder, not a file</source>
        <translation>Een map, geen bestand</translation>
    </message>
    <message>
        <source>A named pipe (FIFO), not a regular file</source>
        <translation>Een named pipe (FIFO), geen gewoon bestand</translation>
    </message>
    <message>
        <source>A socket, not a regular file</source>
        <translation>Een socket, geen gewoon bestand</translation>
    </message>
    <message>
        <source>A device, not a regular file</source>
        <translation>Een apparaatbestand, geen gewoon bestand</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Geen gewoon bestand</translation>
    </message>
</context>
<context>
    <name>st_combobox</name>
    <message>
        <source>Sunday</source>
        <translation>Zondag</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Maandag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dinsdag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Woensdag</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donderdag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vrijdag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Zaterdag</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
</context>
</TS>
