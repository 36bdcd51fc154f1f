# Read-CalculatorValue [-Start <decimal>] [-Calculator <path>]
#
# Asks the user for a number with the Norvale calculator in pick mode and
# waits until its window closes. Returns the number as text with "." as
# decimal separator ("25", "-0.05", "1.23456789012346E15") or "cancelled";
# throws when the calculator could not run or could not write the value.
#
#   . .\calc_pick.ps1
#   $amount = Read-CalculatorValue -Start 12.5
#
# Written for Windows PowerShell 5.1 and PowerShell 7. NOT RUN: the project's
# tests run on Linux only; the shell, Python and Qt examples are the tested ones.

function Read-CalculatorValue {
    param(
        [Nullable[decimal]] $Start = $null,
        [string] $Calculator = $(if ($env:CALCULADORA) { $env:CALCULADORA } else { 'calculadora.exe' })
    )
    # A folder of its own for each call, in the user's temporary folder.
    $folder = Join-Path ([IO.Path]::GetTempPath()) ('calc-pick-' + [guid]::NewGuid())
    New-Item -ItemType Directory -Path $folder | Out-Null
    try {
        $out = Join-Path $folder 'result.txt'
        # Start-Process joins the arguments into one command line without
        # quoting them: a temporary folder may hold blanks.
        $arguments = @('--pick', "`"--out=$out`"")
        if ($null -ne $Start) {
            # "." and no grouping, then the user's own decimal separator.
            $separator = (Get-Culture).NumberFormat.NumberDecimalSeparator
            $text = $Start.Value.ToString([Globalization.CultureInfo]::InvariantCulture)
            $arguments += '--value=' + $text.Replace('.', $separator)
        }
        # A windowed program: without -Wait, PowerShell would not wait for it.
        $process = Start-Process -FilePath $Calculator -ArgumentList $arguments -Wait -PassThru
        switch ($process.ExitCode) {
            0 {
                # Cancelling writes nothing.
                if (-not (Test-Path -LiteralPath $out)) { return 'cancelled' }
                return (Get-Content -LiteralPath $out -Raw).TrimEnd("`r", "`n")
            }
            1 { throw 'calculadora: no display available' }
            2 { throw 'calculadora: the value could not be written' }
            default { throw "calculadora ended with exit code $($process.ExitCode)" }
        }
    }
    finally {
        Remove-Item -LiteralPath $folder -Recurse -Force -ErrorAction SilentlyContinue
    }
}
