<?xml version="1.0" encoding="UTF-8"?>
<!-- The business-rules half of validate-cii: the EN 16931 rules (Schematron compiled to XSLT) run
     over every invoice of one call in one processor, so the rules are compiled once per call, not
     once per file. The invoices are $folder/<number>.xml for each of $numbers (blank-separated); each
     failed assertion that is not a warning gives one line "<number><TAB><id> [<flag>] <location>: <text>". -->
<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:svrl="http://purl.oclc.org/dsdl/svrl"
                exclude-result-prefixes="#all">
  <xsl:import href="../data/en16931/xslt/EN16931-CII-validation.xslt"/>
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:param name="folder" as="xs:string" required="yes"/>
  <xsl:param name="numbers" as="xs:string" required="yes"/>

  <xsl:template name="xsl:initial-template">
    <xsl:for-each select="tokenize($numbers)">
      <xsl:variable name="number" select="."/>
      <xsl:variable name="report" as="document-node()">
        <xsl:document>
          <xsl:apply-templates select="doc(iri-to-uri('file://' || $folder || '/' || $number || '.xml'))"/>
        </xsl:document>
      </xsl:variable>
      <xsl:for-each select="$report//svrl:failed-assert[not(@flag = 'warning')]">
        <xsl:value-of select="$number, '&#9;', @id, ' [', (@flag, 'fatal')[1], '] ', @location, ': ',
                              normalize-space(svrl:text), '&#10;'" separator=""/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
